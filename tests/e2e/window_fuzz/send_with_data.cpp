/*
 * Picks by message number what the lparam must point to, builds that from the message's fields in
 * locals, and sends it with one bounded wait.
 */
#include "send_with_data.h"

#include <vector>

namespace window_fuzz {

namespace {

// The target's own answer in `result` is dropped: a window that answers 0 still counts as true.
bool send(HWND target, UINT msg, WPARAM wparam, const void* data, DWORD timeout_ms) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(target, msg, wparam, reinterpret_cast<LPARAM>(data), SMTO_NORMAL, timeout_ms,
                               &result) != 0;
}

}  // namespace

bool send_with_data(HWND target, const Message& m, DWORD timeout_ms) {
    const auto wparam = static_cast<WPARAM>(m.wparam);
    switch (m.msg) {
    case WM_GETTEXT: {
        // One more than wparam, so that a wparam of 0 still gives a pointer to real storage.
        std::vector<wchar_t> buffer(m.wparam + 1);
        return send(target, m.msg, wparam, buffer.data(), timeout_ms);
    }
    case WM_COPYDATA: {
        COPYDATASTRUCT data{};
        data.dwData = static_cast<ULONG_PTR>(m.lparam);
        // In bytes, without the terminator: "abc" gives 6.
        data.cbData = static_cast<DWORD>(m.text.size() * sizeof(wchar_t));
        data.lpData = const_cast<wchar_t*>(m.text.data());
        return send(target, m.msg, wparam, &data, timeout_ms);
    }
    case WM_SETTINGCHANGE:
        return send(target, m.msg, wparam, m.text.empty() ? nullptr : m.text.c_str(), timeout_ms);
    case WM_DPICHANGED: {
        const RECT suggested{0, 0, m.x, m.y};
        return send(target, m.msg, wparam, &suggested, timeout_ms);
    }
    // Any other message goes with a null lparam; `m.lparam` is not used.
    default:
        return send(target, m.msg, wparam, nullptr, timeout_ms);
    }
}

}  // namespace window_fuzz
