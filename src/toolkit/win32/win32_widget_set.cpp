#include "win32_widget_set.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "../form.h"

#include "form_window.h"

namespace tk::win32 {

void Win32WidgetSet::initialize(const std::string& icon_resource) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    register_form_window_class(icon_resource);
}

std::optional<std::string> Win32WidgetSet::find_resource(const std::string& name) const {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

void Win32WidgetSet::create_form_window(Form& form, Application& application) {
    create_native_form(form, application);
    main_form_ = &form;
    main_window_ = native_window_of(form);
}

void Win32WidgetSet::run_message_loop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32WidgetSet::terminate() { PostQuitMessage(0); }

int Win32WidgetSet::message_box(const std::string& caption, const std::string& text, DialogType type,
                               DialogButtons buttons) {
    UINT flags = MB_TASKMODAL;
    if (type == DialogType::Error) flags |= MB_ICONERROR;
    flags |= buttons == DialogButtons::OKCancel ? MB_OKCANCEL | MB_DEFBUTTON1 : MB_OK;
    if (main_form_) main_form_->apply_enabled_states();  // what the handler has done so far
    int answer = MessageBoxA(main_window_, text.c_str(), caption.c_str(), flags);
    return answer == IDOK ? mrOk : mrCancel;
}

std::string Win32WidgetSet::program_name() const {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length);
    std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void Win32WidgetSet::halt(int exit_code) { std::exit(exit_code); }

}  // namespace tk::win32
