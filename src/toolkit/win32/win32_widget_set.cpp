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
    // A handler may hold the thread for seconds (a Program run waits up to
    // 12 s for an adapter that comes back late). Windows would swap a window
    // that reads no message for 5 s for a "Not Responding" ghost, whose close
    // ends the program mid-run; without it input waits in the queue, as it
    // does during any run.
    DisableProcessWindowsGhosting();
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

// Unicode, so that a character posted to a window reaches its (Unicode) key
// handling whole: the ANSI calls would pass it through the code page first,
// whose best fit turns some letters into others (fullwidth c into "c").
void Win32WidgetSet::run_message_loop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32WidgetSet::terminate() { PostQuitMessage(0); }

int Win32WidgetSet::error_box(const std::string& caption, const std::string& text, DialogButtons buttons) {
    UINT flags = MB_TASKMODAL | MB_ICONERROR;
    flags |= buttons == DialogButtons::OKCancel ? MB_OKCANCEL | MB_DEFBUTTON1 : MB_OK;
    if (main_form_) main_form_->show_progress();  // what the handler has done so far
    int answer = MessageBoxA(main_window_, text.c_str(), caption.c_str(), flags);
    return answer == IDOK ? mrOk : mrCancel;
}

namespace {

// The program file's full path. Asked in UTF-16: a folder deeper than
// MAX_PATH is no reason to lose the name.
std::wstring module_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ansi_of(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), size, ansi.data(), length, nullptr, nullptr);
    return ansi;
}

}  // namespace

std::string Win32WidgetSet::program_name() const {
    // Split in UTF-16, where a backslash is always one: in a double-byte code
    // page the second byte of a character can be 0x5C.
    std::wstring name = module_path();
    std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return ansi_of(name);
}

void Win32WidgetSet::halt(int exit_code) { std::exit(exit_code); }

}  // namespace tk::win32
