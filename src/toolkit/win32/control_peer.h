// One native child window standing for a toolkit control.
#pragma once

#include <windows.h>

#include "../control.h"

namespace tk::win32 {

class Win32ControlPeer : public ControlPeer {
public:
    explicit Win32ControlPeer(HWND hwnd) : hwnd_(hwnd) {}
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;
    HWND hwnd() const { return hwnd_; }
    // The system's window procedure that the toolkit's own stands in front of.
    WNDPROC system_proc() const { return system_proc_; }
    void set_system_proc(WNDPROC proc) { system_proc_ = proc; }

    std::string text() const override;
    void set_text(const std::string& text) override;
    void append_text(const std::string& text) override;
    void set_enabled(bool enabled) override;
    void set_focus() override;
    void set_default_frame(bool framed) override;

private:
    HWND hwnd_;
    WNDPROC system_proc_ = nullptr;
};

}  // namespace tk::win32
