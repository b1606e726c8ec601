// Mouse clicks and keys, delivered as window messages.
#include "ui_driver.h"

#include <vector>

namespace ui {

namespace {

GUITHREADINFO thread_info(HWND w) {
    GUITHREADINFO gi{};
    // GetGUIThreadInfo refuses a structure whose cbSize is not set beforehand. The zeroed fields
    // mean a null focus or active window when the call fills nothing in.
    gi.cbSize = sizeof gi;
    GetGUIThreadInfo(window_tid(w), &gi);
    return gi;
}

// Packs the key data as WM_KEYDOWN and WM_KEYUP carry it: repeat count in the low word, scan code
// in bits 16 to 23. With scan code 0x1C a press gives 0x001C0001 and a release 0xC01C0001.
LPARAM key_lparam(UINT vk, bool up) {
    UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    LPARAM lp = 1 | (LPARAM(scan & 0xFF) << 16);
    // These keys share their scan codes with the numeric pad, so only bit 24 tells the two apart.
    switch (vk) {  // keys of the extended block
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        lp |= LPARAM(1) << 24;
        break;
    default:
        break;
    }
    if (up) lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return lp;
}

}  // namespace

HWND focus_of(HWND w) { return thread_info(w).hwndFocus; }
HWND active_of(HWND w) { return thread_info(w).hwndActive; }

void click(HWND button) {
    DWORD_PTR r = 0;
    // The handler runs inside this call; the wait for it ends after 60 s at the latest.
    SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &r);
}

void click_async(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void post_key_down(HWND target, UINT vk) { PostMessageW(target, WM_KEYDOWN, vk, key_lparam(vk, false)); }
void post_key_up(HWND target, UINT vk) { PostMessageW(target, WM_KEYUP, vk, key_lparam(vk, true)); }

void post_key(HWND target, UINT vk) {
    post_key_down(target, vk);
    post_key_up(target, vk);
}

void post_typing(HWND target, const std::string& text) {
    for (char c : text) {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended into
        // another character.
        SHORT vks = VkKeyScanW(wchar_t(static_cast<unsigned char>(c)));
        UINT vk = LOBYTE(vks);
        // The low byte is the key, the high byte the modifiers it needs, and -1 means no key makes
        // the character. On a US layout 'a' gives 0x0041 and is posted as a key, while 'A' gives
        // 0x0141 and goes out as WM_CHAR.
        if (vks == -1 || HIBYTE(vks) != 0) {
            // Needs a modifier: hand the character over directly.
            PostMessageW(target, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
            continue;
        }
        post_key(target, vk);
    }
}

bool send_chord(HWND w, const std::vector<WORD>& modifiers, WORD vk) {
    SetForegroundWindow(w);
    std::vector<INPUT> keys;
    auto key = [&](WORD code, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = code;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        keys.push_back(in);
    };
    for (WORD m : modifiers) key(m, false);
    key(vk, false);
    key(vk, true);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) key(*m, true);
    // One call for the whole chord keeps other input from slipping in between its events.
    const UINT sent = SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
    // settle comes first so that it runs even when SendInput took fewer events.
    return settle(w) && sent == keys.size();
}

bool mouse_click(HWND control, int clicks) {
    RECT r{};
    if (!GetWindowRect(control, &r)) return false;
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    if (screen_w <= 1 || screen_h <= 1) return false;
    // Absolute positions run from 0 to 65535 across the primary screen.
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Dividing by the width less one puts the last column at 65535, hence the check for sizes of 1
    // or less above. On a screen 1024 wide, a middle of 512 becomes 32799.
    move.mi.dx = ((r.left + r.right) / 2) * 65535 / (screen_w - 1);
    move.mi.dy = ((r.top + r.bottom) / 2) * 65535 / (screen_h - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    std::vector<INPUT> events{move};
    // Two clicks make five events with the move; zero clicks only move the pointer.
    for (int i = 0; i < clicks; ++i) {
        INPUT button{};
        button.type = INPUT_MOUSE;
        button.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        events.push_back(button);
        button.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        events.push_back(button);
    }
    return SendInput(UINT(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

bool send_text(const std::string& text) {
    std::vector<INPUT> keys;
    for (char c : text) {
        const SHORT vks = VkKeyScanW(wchar_t(static_cast<unsigned char>(c)));
        // Nothing has been sent yet at this point, so a refused text leaves no part of itself
        // typed.
        if (vks == -1 || HIBYTE(vks) != 0) return false;  // a character that needs a modifier
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = LOBYTE(vks);
        keys.push_back(in);
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        keys.push_back(in);
    }
    return SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT)) == keys.size();
}

bool press(HWND w, UINT vk) {
    // The focus is looked up anew for each key, and settling afterwards lets a Tab move it before
    // the next press looks.
    HWND target = focus_of(w);
    if (!target) target = w;
    post_key(target, vk);
    return settle(w);
}

}  // namespace ui
