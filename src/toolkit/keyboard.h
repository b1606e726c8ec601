// The window's keyboard rules: Tab moves through the controls, Enter acts on
// release on the focused button or the default button, Escape clicks a cancel
// button if the window has one. The backend forwards key messages here.
#pragma once

namespace tk {

class Form;
class Control;

enum class Key { Tab, Return, Escape, Other };

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool none() const { return !shift && !ctrl && !alt; }
};

class KeyboardHandler {
public:
    explicit KeyboardHandler(Form& form) : form_(form) {}

    // Each returns true when the key was handled here and the control must not see it.
    bool keyDown(Control* target, Key key, ShiftState shift);
    bool keyUp(Control* target, Key key, ShiftState shift);
    // The character message that follows a key press (Tab, CR, Escape).
    bool keyChar(Control* target, Key key) const;

private:
    void activateDefault(Control* target);

    Form& form_;
    Control* returnPressedOn_ = nullptr;
};

}  // namespace tk
