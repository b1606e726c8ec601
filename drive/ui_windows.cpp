// Finding windows and controls, reading and setting their texts, message boxes.
#include "ui_driver.h"

#include <cstdlib>

namespace ui {

// ---- text helpers ----------------------------------------------------------

std::wstring widen(const std::string& s) {
    if (s.empty()) return {};
    // The first call has no output buffer and only returns the size needed. Since the input length
    // is given, no terminator is counted and the string comes out exactly n long; narrow works the
    // same way.
    int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// CR LF and a lone LF both end a line, while a lone CR stays in the text. "a\r\nb\n" gives a and
// b, plus an empty third line when keep_trailing_empty is set. Empty text gives no lines either
// way.
std::vector<std::string> split_lines(const std::string& text, bool keep_trailing_empty) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(cur);
            cur.clear();
            ++i;
        } else if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() || (keep_trailing_empty && !text.empty())) lines.push_back(cur);
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines, const char* sep) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += sep;
        out += lines[i];
    }
    return out;
}

std::wstring to_windows_path(const std::wstring& path) {
    // Only a path that starts with a slash is converted, so "/tmp/a" becomes "Z:\tmp\a"; Wine maps
    // Z: to the Unix root by default.
    if (path.empty() || path[0] != L'/') return path;
    std::wstring out = L"Z:" + path;
    for (auto& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

// ---- windows ---------------------------------------------------------------

std::wstring class_name(HWND w) {
    wchar_t buf[256] = {};
    GetClassNameW(w, buf, 256);
    return buf;
}

// The text is asked for by message because GetWindowTextW cannot read a control in another
// process. A window that does not answer gives an empty string, which the caller cannot tell from
// an empty text.
std::wstring text_of(HWND w) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &len)) return {};
    std::wstring buf(len + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, len + 1, LPARAM(buf.data()), SMTO_ABORTIFHUNG, 10000, &got);
    // The text may have shrunk since its length was asked. Cutting to the count copied also drops
    // the slot for the terminator.
    buf.resize(got);
    return buf;
}

std::string text_a(HWND w) { return narrow(text_of(w)); }

void set_text(HWND w, const std::wstring& text) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(w, WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 10000, &r);
}

DWORD window_pid(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid;
}

DWORD window_tid(HWND w) { return GetWindowThreadProcessId(w, nullptr); }

namespace {

// Travels through the LPARAM of EnumWindows to collect_top. A null cls or caption matches
// anything.
struct TopQuery {
    DWORD pid;
    const wchar_t* cls;
    const wchar_t* caption;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_top(HWND w, LPARAM lp) {
    auto* q = reinterpret_cast<TopQuery*>(lp);
    // Every path returns TRUE, so the enumeration runs on and gathers all matches. The process
    // test comes first because text_of sends messages and may have to wait for the window.
    if (window_pid(w) != q->pid || !IsWindowVisible(w)) return TRUE;
    if (q->cls && _wcsicmp(class_name(w).c_str(), q->cls) != 0) return TRUE;
    if (q->caption && text_of(w) != q->caption) return TRUE;
    q->found.push_back(w);
    return TRUE;
}

struct ChildCollect {
    const ChildQuery* q;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_child(HWND w, LPARAM lp) {
    auto* c = reinterpret_cast<ChildCollect*>(lp);
    const ChildQuery& q = *c->q;
    if (q.cls && _wcsicmp(class_name(w).c_str(), q.cls) != 0) return TRUE;
    // Only the bits in the mask are compared, and a zero mask skips the test. With ES_MULTILINE as
    // mask and 0 as bits, only single-line edits pass.
    if (q.style_mask && (LONG(GetWindowLongW(w, GWL_STYLE)) & q.style_mask) != q.style_bits) return TRUE;
    // An id of -1 in the query means any id.
    if (q.id != -1 && GetDlgCtrlID(w) != q.id) return TRUE;
    if (q.text && text_of(w) != q.text) return TRUE;
    c->found.push_back(w);
    return TRUE;
}

}  // namespace

std::vector<HWND> top_windows(DWORD pid, const wchar_t* cls, const wchar_t* caption) {
    TopQuery q{pid, cls, caption, {}};
    EnumWindows(collect_top, LPARAM(&q));
    return q.found;
}

// Returns the first match in enumeration order, or null when the time runs out.
HWND wait_top_window(DWORD pid, const wchar_t* caption, DWORD timeout_ms, const wchar_t* cls) {
    HWND found = nullptr;
    wait_until([&] {
        auto v = top_windows(pid, cls, caption);
        if (!v.empty()) found = v.front();
        return found != nullptr;
    }, timeout_ms);
    return found;
}

std::vector<HWND> find_children(HWND parent, const ChildQuery& q) {
    ChildCollect c{&q, {}};
    // EnumChildWindows also visits children of children, so controls nested in panels are found.
    EnumChildWindows(parent, collect_child, LPARAM(&c));
    return c.found;
}

HWND find_child(HWND parent, const ChildQuery& q) {
    auto v = find_children(parent, q);
    return v.empty() ? nullptr : v.front();
}

RECT rect_in_client(HWND control, HWND parent) {
    RECT r{};
    GetWindowRect(control, &r);
    // The RECT is passed as two points, its top left and bottom right corners, and both are moved
    // from screen to client coordinates.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE client_size(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// ---- waiting ---------------------------------------------------------------

DWORD patience(DWORD timeout_ms) {
    // Read once, on the first call, so later changes to the variable have no effect. A value that
    // is unset, too long, not a number or outside 1 to 100 counts as 1.
    static const DWORD scale = [] {
        char buf[16] = {};
        DWORD n = GetEnvironmentVariableA("E2E_TIME_SCALE", buf, sizeof buf);
        long v = n > 0 && n < sizeof buf ? std::strtol(buf, nullptr, 10) : 1;
        return static_cast<DWORD>(v >= 1 && v <= 100 ? v : 1);
    }();
    // Zero (just look) and INFINITE keep their meaning and are not scaled.
    if (timeout_ms == INFINITE || timeout_ms == 0) return timeout_ms;
    // With a scale of 3, 5000 becomes 15000. A product that would overflow is held just below
    // INFINITE, so it neither wraps to a short wait nor turns into an endless one.
    return timeout_ms > INFINITE / scale ? INFINITE - 1 : timeout_ms * scale;
}

bool ping(HWND w, DWORD timeout_ms) {
    DWORD_PTR r = 0;
    // WM_NULL does nothing, so an answer shows only that the window's thread is handling messages.
    return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, patience(timeout_ms), &r) != 0;
}

// Sent messages overtake posted ones, so one answer does not prove the queue is empty; the repeats
// and pauses give posted work time to run. The timeout applies to each ping, not to the whole.
bool settle(HWND w, DWORD timeout_ms) {
    for (int i = 0; i < 4; ++i) {
        if (!ping(w, timeout_ms)) return false;
        Sleep(15);
    }
    return true;
}

// ---- message boxes ---------------------------------------------------------

std::vector<HWND> dialogs_of(DWORD pid) { return top_windows(pid, L"#32770", nullptr); }

// Accepts any visible dialog of the standard class, not just message boxes, and returns null when
// none shows in time.
HWND wait_dialog(DWORD pid, DWORD timeout_ms) {
    HWND found = nullptr;
    wait_until([&] {
        auto v = dialogs_of(pid);
        if (!v.empty()) found = v.front();
        return found != nullptr;
    }, timeout_ms);
    return found;
}

DialogInfo read_dialog(HWND dlg) {
    DialogInfo d;
    d.hwnd = dlg;
    d.caption = text_a(dlg);
    // A standard message box keeps its text in the control with id 0xFFFF; other dialogs may have
    // none.
    if (HWND s = GetDlgItem(dlg, 0xFFFF)) d.text = text_a(s);
    ChildQuery q;
    q.cls = L"Button";
    for (HWND b : find_children(dlg, q)) {
        // The two lists run in parallel: the id at an index belongs to the caption at the same
        // index.
        d.buttons.push_back(text_a(b));
        d.button_ids.push_back(GetDlgCtrlID(b));
    }
    return d;
}

// A button captioned "&Yes" matches both "Yes" and "&Yes". True means that a button was found and
// handed to click_async, not that the dialog has closed; wait_gone tells that.
bool press_dialog_button(HWND dlg, const std::string& caption) {
    ChildQuery q;
    q.cls = L"Button";
    for (HWND b : find_children(dlg, q)) {
        std::string t = text_a(b);
        std::string plain;
        for (char c : t)
            if (c != '&') plain += c;
        if (t == caption || plain == caption) {
            click_async(b);
            return true;
        }
    }
    return false;
}

// Posted, so the caller does not block while the dialog handles the command.
void dialog_command(HWND dlg, int id) { PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// A window that is merely hidden counts as gone too.
bool wait_gone(HWND w, DWORD timeout_ms) {
    return wait_until([&] { return !IsWindow(w) || !IsWindowVisible(w); }, timeout_ms);
}

ChildQuery edit_query(bool multiline) {
    ChildQuery q;
    q.cls = L"Edit";
    q.style_mask = ES_MULTILINE;
    q.style_bits = multiline ? ES_MULTILINE : 0;
    return q;
}

// The caption must match in full, including any "&", unlike in press_dialog_button.
ChildQuery caption_query(const wchar_t* cls, const wchar_t* caption) {
    ChildQuery q;
    q.cls = cls;
    q.text = caption;
    return q;
}

HWND find_edit(HWND parent, bool multiline) { return find_child(parent, edit_query(multiline)); }

HWND find_button(HWND parent, const wchar_t* caption) { return find_child(parent, caption_query(L"Button", caption)); }

}  // namespace ui
