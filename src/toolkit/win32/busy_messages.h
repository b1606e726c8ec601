// What the form's windows do with a message another thread sends while the
// form is busy (a Program run waiting for its adapter answers sent messages).
#pragma once

#include <windows.h>

namespace tk {
class Form;
}

namespace tk::win32 {

// True when the message must not act now: it has been posted back to its
// window, to act once the work has ended, or dropped. The caller answers 0.
bool kept_from_busy_form(const Form& form, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace tk::win32
