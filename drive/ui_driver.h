// A small driver for Win32 programs, used by the end-to-end tests and the demo:
// start a program, find its windows and controls, read and set texts, click,
// type, answer message boxes, take screenshots.
//
// Everything talks to the program through window messages from another
// process, the way an operator's mouse and keyboard would reach it. Calls that
// may open a modal dialog inside the program's handler must not block on that
// handler: use the *_async variants there and then wait for the dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// ---- text helpers ----------------------------------------------------------

std::wstring widen(const std::string& s);
std::string narrow(const std::wstring& s);
// Splits at CR LF (a lone LF also ends a line). A text ending in CR LF yields
// a last empty line only if keep_trailing_empty is set, as a multi-line EDIT
// shows it.
std::vector<std::string> split_lines(const std::string& text, bool keep_trailing_empty = true);
std::string join_lines(const std::vector<std::string>& lines, const char* sep = "\n");
// "/tmp/x" -> "Z:\tmp\x"; Windows paths are returned unchanged.
std::wstring to_windows_path(const std::wstring& path);

// ---- processes (ui_process.cpp) -------------------------------------------

struct LaunchOptions {
    std::wstring exe;                 // full path of the program
    std::wstring args;                // command-line arguments after the program name
    std::wstring cwd;                 // working directory; empty: ours
    // Variables added to (or replacing in) our own environment for the child;
    // an empty value removes the variable.
    std::vector<std::pair<std::wstring, std::wstring>> env;
};

class Process {
public:
    Process() = default;
    explicit Process(const LaunchOptions& options);  // throws std::runtime_error
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();  // kills the process if it still runs

    DWORD pid() const { return pid_; }
    DWORD main_thread_id() const { return tid_; }
    HANDLE handle() const { return process_; }
    bool running() const;
    // Waits for the end; returns the exit code, or nothing on timeout.
    std::optional<DWORD> wait_exit(DWORD timeout_ms) const;
    void kill();
    // Why a window the caller waited for `waited_ms` (before stretching) did
    // not come: the process ended first, with its exit code, or it still runs.
    std::string why_no_window(DWORD waited_ms) const;

private:
    HANDLE process_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD pid_ = 0;
    DWORD tid_ = 0;
};

// Whether the process's handle to the file writes through to the disk, as
// the handle reports it (FILE_WRITE_THROUGH in its mode); nothing if the
// process holds no handle to it or the mode cannot be read
// (ui_handles.cpp).
std::optional<bool> handle_writes_through(const Process& process, const std::wstring& path);

// Environment block of this process with the given overrides (sorted, as
// CreateProcess wants it).
std::wstring build_environment(const std::vector<std::pair<std::wstring, std::wstring>>& overrides);

// ---- windows and controls (ui_windows.cpp) ---------------------------------

std::wstring class_name(HWND w);
std::wstring text_of(HWND w);           // WM_GETTEXT
std::string text_a(HWND w);             // the same, narrowed
void set_text(HWND w, const std::wstring& text);  // WM_SETTEXT (sent)
DWORD window_pid(HWND w);
DWORD window_tid(HWND w);

// Visible top-level windows of a process; class and caption filters are
// optional (nullptr: any).
std::vector<HWND> top_windows(DWORD pid, const wchar_t* cls = nullptr, const wchar_t* caption = nullptr);
// Polls until such a window exists; nullptr on timeout.
HWND wait_top_window(DWORD pid, const wchar_t* caption, DWORD timeout_ms, const wchar_t* cls = nullptr);

struct ChildQuery {
    const wchar_t* cls = nullptr;      // window class, case-insensitive
    const wchar_t* text = nullptr;     // exact caption
    LONG style_mask = 0;               // (style & mask) == bits
    LONG style_bits = 0;
    int id = -1;                       // control id; -1: any
};
std::vector<HWND> find_children(HWND parent, const ChildQuery& q);  // all descendants, Z order
HWND find_child(HWND parent, const ChildQuery& q);                  // first or nullptr
// What finds an EDIT that is (or is not) multi-line, and a control of that
// class with that caption.
ChildQuery edit_query(bool multiline);
ChildQuery caption_query(const wchar_t* cls, const wchar_t* caption);
// The first EDIT that is (or is not) multi-line, and the first button with that caption.
HWND find_edit(HWND parent, bool multiline);
HWND find_button(HWND parent, const wchar_t* caption);

// Rectangle of a control in the client coordinates of `parent`.
RECT rect_in_client(HWND control, HWND parent);
SIZE client_size(HWND w);

// ---- waiting ---------------------------------------------------------------

// Every time limit of the driver is multiplied by E2E_TIME_SCALE (a whole
// number, default 1): under full-system emulation everything is several
// times slower, but what a test waits for is the same.
DWORD patience(DWORD timeout_ms);

// One round trip through the window's thread (SendMessageTimeout WM_NULL).
// False if the thread did not answer in time (busy in a handler).
bool ping(HWND w, DWORD timeout_ms = 5000);
// Lets the thread work off what we posted: several round trips with short
// pauses. Sent messages overtake posted ones, so one round trip is not enough.
bool settle(HWND w, DWORD timeout_ms = 10000);
// Polls `pred` every 20 ms until it holds; false on timeout.
template <class Pred>
bool wait_until(Pred pred, DWORD timeout_ms) {
    timeout_ms = patience(timeout_ms);
    DWORD start = GetTickCount();
    for (;;) {
        if (pred()) return true;
        if (GetTickCount() - start >= timeout_ms) return false;
        Sleep(20);
    }
}

// ---- input (ui_input.cpp) --------------------------------------------------

// Focus of the GUI thread that owns `w` (GetGUIThreadInfo); nullptr if none.
HWND focus_of(HWND w);
HWND active_of(HWND w);
// BM_CLICK, sent: returns when the click handler has ended (or when it opened
// a modal dialog, which then runs inside the handler).
void click(HWND button);
// BM_CLICK, posted: returns at once. Use where the handler may show a dialog.
void click_async(HWND button);
// Posts a key press and release to `target` (normally the focused control),
// with the lParam a keyboard would give (repeat count 1, scan code, previous
// state and transition bits on the release).
void post_key(HWND target, UINT vk);
void post_key_down(HWND target, UINT vk);
void post_key_up(HWND target, UINT vk);
// Posts WM_KEYDOWN/WM_KEYUP for each character of an ASCII text; the program's
// message loop makes the characters (TranslateMessage).
void post_typing(HWND target, const std::string& text);
// Posts a key to whatever control of `w`'s thread has the focus, then settles.
bool press(HWND w, UINT vk);
// Real keyboard input through the system's input queue (SendInput), to the
// foreground window `w` is made: the modifiers go down, the key is pressed and
// released, the modifiers come up in reverse order; then settles. The program
// reads the modifiers' state as a keyboard sets it (posted key messages carry
// none), and the system makes Alt combinations into WM_SYSKEYDOWN/WM_SYSCHAR.
bool send_chord(HWND w, const std::vector<WORD>& modifiers, WORD vk);
// Real mouse input (SendInput): the pointer moves to the middle of `control`
// and the left button goes down and up `clicks` times, as a hand would click
// (the control takes the focus as from a mouse, and a double click is one).
// Returns at once; the program takes the clicks from its input queue.
bool mouse_click(HWND control, int clicks = 1);
// Real keyboard input (SendInput) of an ASCII text to the foreground window.
bool send_text(const std::string& text);

// ---- message boxes ---------------------------------------------------------

struct DialogInfo {
    HWND hwnd = nullptr;
    std::string caption;
    std::string text;                    // the static with id 0xFFFF
    std::vector<std::string> buttons;    // captions, in Z order
    std::vector<int> button_ids;
};
std::vector<HWND> dialogs_of(DWORD pid);
// Waits for a visible #32770 window of the process; nullptr on timeout.
HWND wait_dialog(DWORD pid, DWORD timeout_ms);
DialogInfo read_dialog(HWND dlg);
// Presses the button with that caption (BM_CLICK, posted); false if none.
bool press_dialog_button(HWND dlg, const std::string& caption);
// WM_COMMAND with the id (IDOK, IDCANCEL), posted.
void dialog_command(HWND dlg, int id);
// Waits until the dialog window is gone.
bool wait_gone(HWND w, DWORD timeout_ms);

// ---- capture (ui_capture.cpp) ----------------------------------------------

// What the window shows, frame included: pixels as 0x00RRGGBB, top row
// first; no pixels if it cannot be read.
struct Picture {
    std::vector<DWORD> pixels;
    int width = 0;
    int height = 0;
};
Picture capture(HWND w);
// Writes a PNG (8-bit RGB) of the window, frame included, to `path`.
bool screenshot(HWND w, const std::wstring& path);

}  // namespace ui
