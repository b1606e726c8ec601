// One native child window standing for a toolkit control.
#pragma once

#include <windows.h>

#include "../control.h"

namespace tk::win32 {

class Win32ControlPeer : public ControlPeer {
public:
    explicit Win32ControlPeer(HWND hwnd) : hwnd_(hwnd) {}
    ~Win32ControlPeer() override;
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;
    HWND hwnd() const { return hwnd_; }

    std::string text() const override;
    void setText(const std::string& text) override;
    void appendText(const std::string& text) override;
    void setEnabled(bool enabled) override;
    void setFocus() override;

private:
    friend void applyPendingStates();
    HWND hwnd_;
    bool wantEnabled_ = true;
    bool pending_ = false;
};

// Enabling or disabling a native button repaints it at once, which costs
// about a millisecond under Wine; a handler that disables a button and
// enables it again (INIT does) would pay twice for nothing. So the enabled
// state reaches the native controls once the handler is done, and before any
// dialog lets the operator look at the window.
void applyPendingStates();

}  // namespace tk::win32
