// Native windows of a form and its controls.
#pragma once

#include <windows.h>

#include <string>

namespace tk {
class Application;
class Form;
}

namespace tk::win32 {

void register_form_window_class(const std::string& icon_resource);
// Creates the form's window and one native control per control, attaching
// peers; what they receive goes to `application`.
void create_native_form(Form& form, Application& application);
HWND native_window_of(const Form& form);

}  // namespace tk::win32
