#include "win32_widget_set.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "../form.h"

#include "form_window.h"

namespace tk::win32 {

void Win32WidgetSet::initialize(const std::string& iconResource) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    registerFormWindowClass(iconResource);
}

std::optional<std::string> Win32WidgetSet::findResource(const std::string& name) const {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return std::nullopt;
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

void Win32WidgetSet::createFormWindow(Form& form, Application& application) {
    createNativeForm(form, application);
    mainForm_ = &form;
    mainWindow_ = nativeWindowOf(form);
}

void Win32WidgetSet::runMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32WidgetSet::terminate() { PostQuitMessage(0); }

int Win32WidgetSet::messageBox(const std::string& caption, const std::string& text, DialogType type,
                               DialogButtons buttons) {
    UINT flags = MB_TASKMODAL;
    if (type == DialogType::Error) flags |= MB_ICONERROR;
    flags |= buttons == DialogButtons::OKCancel ? MB_OKCANCEL | MB_DEFBUTTON1 : MB_OK;
    if (mainForm_) mainForm_->applyEnabledStates();  // what the handler has done so far
    int answer = MessageBoxA(mainWindow_, text.c_str(), caption.c_str(), flags);
    return answer == IDOK ? mrOk : mrCancel;
}

std::string Win32WidgetSet::programName() const {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length);
    std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void Win32WidgetSet::halt(int exitCode) { std::exit(exitCode); }

}  // namespace tk::win32
