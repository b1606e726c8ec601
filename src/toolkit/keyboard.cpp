#include "keyboard.h"

#include <cctype>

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
    case Key::Escape:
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

bool KeyboardHandler::keyChar(Control* target, Key key) {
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

bool KeyboardHandler::accelerator(char character) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    if (letter == 0) return false;
    for (Control* control : form_.tabOrder()) {
        if (!control->isButton()) continue;
        auto* button = static_cast<Button*>(control);
        if (button->accelerator() != letter || !button->takesClicks()) continue;
        click_(*button);
        return true;
    }
    return false;
}

void KeyboardHandler::activateDefault(Control* target) {
    // The button itself refuses the click while it is disabled or hidden.
    Button* button = target->isButton() ? static_cast<Button*>(target) : form_.defaultButton();
    if (button) click_(*button);
}

}  // namespace tk
