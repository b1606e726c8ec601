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

    std::string text() const override;
    void setText(const std::string& text) override;
    void appendText(const std::string& text) override;
    void setEnabled(bool enabled) override;
    void setFocus() override;

private:
    HWND hwnd_;
};

}  // namespace tk::win32
