// One thing the window fuzzer does to the station: a message posted or sent to
// one of its windows, a text set, a click, a resize. Targets are named, not
// held as handles, so that a sequence replays on a fresh station.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window_fuzz {

// Every window a message may go to or name as its sender: the station's
// window, each of its controls (a row of the driver's table of them), the
// desktop, a handle that names no window, and none.
struct Target {
    enum class Kind : unsigned char { Window, Control, Desktop, Nothing, Null };
    Kind kind = Kind::Window;
    std::size_t row = 0;  // in e2e::kStationControls, for a control

    static Target window() { return {Kind::Window, 0}; }
    static Target desktop() { return {Kind::Desktop, 0}; }
    static Target nothing() { return {Kind::Nothing, 0}; }
    static Target null() { return {Kind::Null, 0}; }
    // The control of that name in the table; a name it lacks is a fault of
    // the fuzzer's own (std::logic_error).
    static Target control(std::string_view name);
    // The station's window or one of its controls: what receives messages.
    bool is_station_window() const { return kind == Kind::Window || kind == Kind::Control; }
};
bool operator==(const Target& a, const Target& b);
inline bool operator!=(const Target& a, const Target& b) { return !(a == b); }

// All targets, and the station's own windows among them.
const std::vector<Target>& all_targets();
const std::vector<Target>& station_windows();

enum class Action {
    Post,        // PostMessage
    Send,        // SendMessageTimeout
    SetText,     // WM_SETTEXT (sent) with `text`
    Click,       // left button down and up at (x, y) in the target's client area
    Resize,      // the window to x by y, asynchronously
    Show,        // ShowWindowAsync with x as the command
    Redraw,      // RedrawWindow: invalidate and erase, children too
    Foreground,  // SetForegroundWindow
    // SendMessageTimeout with a pointer to data of ours as the message needs
    // it: WM_GETTEXT a buffer of wparam characters, WM_COPYDATA `text` as its
    // bytes and lparam as its dwData, WM_SETTINGCHANGE `text` as the name of
    // what changed (empty: none), WM_DPICHANGED the suggested rectangle x by y.
    SendWithData,
};

struct Message {
    Action action = Action::Post;
    Target target = Target::window();
    UINT msg = 0;
    std::uint64_t wparam = 0;
    // The lparam is a handle of `sender` when that is set, else `lparam`.
    std::optional<Target> sender;
    std::uint64_t lparam = 0;
    int x = 0;
    int y = 0;
    std::wstring text;
    // What an operator's close would look like (Close clicked, Alt+C): the
    // station may end then without a fault.
    bool may_close = false;
};

// A click, key, character or command: the station keeps it for after a run
// in progress, and it may start the next run then.
bool acts_after_a_run(const Message& m);

const char* target_name(Target t);
std::string message_name(UINT msg);
// One line that parse() reads back; a readable note follows a '#'.
std::string to_line(const Message& m);
std::optional<Message> parse_line(const std::string& line);

// A replayable sequence: the scenario of the simulated driver and the messages.
struct Sequence {
    std::string scenario;
    std::vector<Message> messages;
};
std::string to_text(const Sequence& s);
std::optional<Sequence> parse_text(const std::string& text);

}  // namespace window_fuzz
