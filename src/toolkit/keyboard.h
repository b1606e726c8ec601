// The window's keyboard rules: Tab moves through the controls, Enter acts on
// release on the focused button or the default button, Alt and a caption's
// accelerator letter click that button; Escape does nothing. The backend
// forwards key messages here.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {

class Button;
class Control;
class Form;

enum class Key { Tab, Return, Escape, Other };

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool none() const { return !shift && !ctrl && !alt; }
};

// How a click the keyboard makes is run (the application runs it with its
// error handling).
using ButtonClick = std::function<void(Button&)>;

class KeyboardHandler {
public:
    KeyboardHandler(Form& form, ButtonClick click) : form_(form), click_(std::move(click)) {}

    // Each returns true when the key was handled here and the control must not see it.
    bool key_down(Control* target, Key key, ShiftState shift);
    bool key_up(Control* target, Key key, ShiftState shift);
    // The character message that follows a key press (Tab, CR, Escape).
    static bool key_char(Control* target, Key key);
    // Alt with a character key, from whichever control has the focus: clicks
    // the first button in tab order whose caption marks that letter and that
    // is enabled and visible. False when no button answers. The character is
    // compared whole (a UTF-16 unit or a code-page byte, as the window
    // receives it): a national letter is no Latin one, whatever its low byte.
    bool accelerator(std::uint32_t character);

private:
    void activate_default(Control* target);

    Form& form_;
    ButtonClick click_;
    Control* return_pressed_on_ = nullptr;
};

}  // namespace tk
