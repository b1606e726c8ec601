// The window's keyboard rules: Tab moves through the controls, Enter acts on
// release on the focused button or the default button, Escape clicks a cancel
// button if the window has one, Alt and a caption's accelerator letter click
// that button. The backend forwards key messages here.
#pragma once

#include <string>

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

// The letter a caption marks with an ampersand ("&Close": 'c'), in lower
// case; "&&" stands for an ampersand itself. 0 when the caption marks none.
char acceleratorOf(const std::string& caption);

class KeyboardHandler {
public:
    explicit KeyboardHandler(Form& form) : form_(form) {}

    // Each returns true when the key was handled here and the control must not see it.
    bool keyDown(Control* target, Key key, ShiftState shift);
    bool keyUp(Control* target, Key key, ShiftState shift);
    // The character message that follows a key press (Tab, CR, Escape).
    bool keyChar(Control* target, Key key) const;
    // Alt with a character key, from whichever control has the focus: clicks
    // the first button in tab order whose caption marks that letter and that
    // is enabled and visible. False when no button answers.
    bool accelerator(char character);

private:
    void activateDefault(Control* target);
    void clickButton(Button& button);

    Form& form_;
    Control* returnPressedOn_ = nullptr;
};

}  // namespace tk
