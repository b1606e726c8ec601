#include "keyboard.h"

#include <cctype>

#include "button.h"
#include "form.h"

namespace tk {

bool KeyboardHandler::key_down(Control* target, Key key, ShiftState shift) {
    switch (key) {
    case Key::Tab:
        if (shift.ctrl || shift.alt) return false;
        form_.focus_next(!shift.shift);
        return true;
    case Key::Return:
        // Remember where Enter went down: a release elsewhere (say, after a
        // dialog took the press) must not start anything.
        return_pressed_on_ = shift.none() ? target : nullptr;
        return target == nullptr || !target->takes_return();
    case Key::Escape:
    case Key::Other:
        break;
    }
    return false;
}

bool KeyboardHandler::key_up(Control* target, Key key, ShiftState shift) {
    if (key != Key::Return) return false;
    bool pressed_here = return_pressed_on_ == target && target != nullptr;
    return_pressed_on_ = nullptr;
    if (target && target->takes_return()) return false;
    if (pressed_here && shift.none()) activate_default(target);
    return true;
}

bool KeyboardHandler::key_char(Control* target, Key key) {
    switch (key) {
    case Key::Tab:
        return true;
    case Key::Return:
        return target == nullptr || !target->takes_return();
    case Key::Escape:
        return true;  // a bare Escape character only makes edit boxes beep
    case Key::Other:
        break;
    }
    return false;
}

bool KeyboardHandler::accelerator(std::uint32_t character) {
    // Captions mark ASCII letters only; anything beyond is no accelerator.
    if (character == 0 || character > 0x7F) return false;
    const char letter = static_cast<char>(std::tolower(static_cast<int>(character)));
    for (Control* control : form_.tab_order()) {
        if (!control->is_button()) continue;
        auto* button = static_cast<Button*>(control);
        if (button->accelerator() != letter || !button->takes_clicks()) continue;
        click_(*button);
        return true;
    }
    return false;
}

void KeyboardHandler::activate_default(Control* target) {
    // The button itself refuses the click while it is disabled or hidden.
    Button* button = target->is_button() ? static_cast<Button*>(target) : form_.default_button();
    if (button) click_(*button);
}

}  // namespace tk
