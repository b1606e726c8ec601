#include "keyboard.h"

#include "application.h"
#include "button.h"
#include "form.h"

namespace tk {

bool KeyboardHandler::keyDown(Control* target, Key key, ShiftState shift) {
    switch (key) {
    case Key::Tab:
        if (shift.ctrl || shift.alt) return false;
        form_.focusNext(!shift.shift);
        return true;
    case Key::Return:
        // Remember where Enter went down: a release elsewhere (say, after a
        // dialog took the press) must not start anything.
        returnPressedOn_ = shift.none() ? target : nullptr;
        return target == nullptr || !target->takesReturn();
    case Key::Escape: {
        Button* cancel = form_.cancelButton();
        if (cancel && cancel->enabled() && cancel->visible())
            form_.application().RunEvent([cancel](Control*) { cancel->click(); }, cancel);
        return cancel != nullptr;
    }
    case Key::Other:
        break;
    }
    return false;
}

bool KeyboardHandler::keyUp(Control* target, Key key, ShiftState shift) {
    if (key != Key::Return) return false;
    bool pressedHere = returnPressedOn_ == target && target != nullptr;
    returnPressedOn_ = nullptr;
    if (target && target->takesReturn()) return false;
    if (pressedHere && shift.none()) activateDefault(target);
    return true;
}

bool KeyboardHandler::keyChar(Control* target, Key key) const {
    switch (key) {
    case Key::Tab:
        return true;
    case Key::Return:
        return target == nullptr || !target->takesReturn();
    case Key::Escape:
        return true;  // a bare Escape character only makes edit boxes beep
    case Key::Other:
        break;
    }
    return false;
}

void KeyboardHandler::activateDefault(Control* target) {
    Button* button = target->isButton() ? static_cast<Button*>(target) : form_.defaultButton();
    if (!button || !button->enabled() || !button->visible()) return;
    form_.application().RunEvent([button](Control*) { button->click(); }, button);
}

}  // namespace tk
