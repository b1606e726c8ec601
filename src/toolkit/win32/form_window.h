// Native windows of a form and its controls.
#pragma once

#include <windows.h>

#include <string>

namespace tk {
class Application;
class Form;
}

namespace tk::win32 {

void registerFormWindowClass(const std::string& iconResource);
// Creates the form's window and one native control per control, attaching
// peers; what they receive goes to `application`.
void createNativeForm(Form& form, Application& application);
HWND nativeWindowOf(const Form& form);

}  // namespace tk::win32
