#include "control_peer.h"

namespace tk::win32 {

std::string Win32ControlPeer::text() const {
    int length = GetWindowTextLengthA(hwnd_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(hwnd_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void Win32ControlPeer::set_text(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

void Win32ControlPeer::append_text(const std::string& text) {
    // Through the selection at the end: rewriting the whole text would cost
    // more with every line of a long shift. The length is asked in the
    // control's own (wide) characters: the ANSI question makes a version 6
    // edit convert its whole text first. Our single-byte texts have the same
    // length in both.
    LRESULT end = SendMessageW(hwnd_, WM_GETTEXTLENGTH, 0, 0);
    // The caret stays at the end after each append; moving it there again
    // costs Wine's edit a walk over its lines, so only when the operator has
    // put it or a selection elsewhere.
    DWORD from = 0, to = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (static_cast<LRESULT>(from) != end || static_cast<LRESULT>(to) != end)
        SendMessageA(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageA(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32ControlPeer::set_enabled(bool enabled) {
    // Asked after every event: only a change reaches the control (and repaints it).
    if ((IsWindowEnabled(hwnd_) != FALSE) != enabled) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void Win32ControlPeer::set_focus() { SetFocus(hwnd_); }

void Win32ControlPeer::set_default_frame(bool framed) {
    SendMessageA(hwnd_, BM_SETSTYLE, framed ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

}  // namespace tk::win32
