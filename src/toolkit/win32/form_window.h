// Native windows of a form and its controls.
#pragma once

#include <windows.h>

#include <string>

namespace tk {
class Form;
}

namespace tk::win32 {

void registerFormWindowClass(const std::string& iconResource);
// Creates the form's window and one native control per control, attaching peers.
void createNativeForm(Form& form);
HWND nativeWindowOf(const Form& form);

}  // namespace tk::win32
