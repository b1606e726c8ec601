#include "session.h"

#include "station_controls.h"

#include "send_with_data.h"

#include <algorithm>

namespace window_fuzz {

namespace {

// A handle that names no window: one of ours, destroyed.
HWND dead_window() {
    // Made once for the process: sessions share the one handle value, which is kept after its
    // window is destroyed.
    static HWND dead = [] {
        HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        DestroyWindow(w);
        return w;
    }();
    return dead;
}

// In hex because a fault's exit code is known by that form, such as 0xC0000005 for an access
// violation.
std::string hex_code(DWORD code) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(code));
    return buf;
}

// Shares reading, writing and deleting, so that the station can keep its file open for writing
// meanwhile. Nothing means the file could not be opened, which callers must tell from an empty
// one.
std::optional<std::string> read_shared(const e2e::fs::path& p) {
    HANDLE h = CreateFileW(p.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;  // the station holds it
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// Asks for the size without opening the file, as this runs after every message. A trace that does
// not exist yet counts as length 0.
size_t size_of_file(const e2e::fs::path& p) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(p.wstring().c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<size_t>(data.nFileSizeLow) | static_cast<size_t>(data.nFileSizeHigh) << 32;
}

// Every log file's content, in the order of their names (time stamps).
std::string joined(const LogFiles& files) {
    std::string log;
    for (const auto& [name, content] : files) log += content;
    return log;
}

}  // namespace

Session::Session(const std::string& scenario) : station_(scenario), nothing_(dead_window()) {}

Session::~Session() {
    // The process goes first: files it holds open could keep the folder from being removed. The
    // error code form of remove_all reports failure without throwing out of the destructor.
    station_.process().kill();
    if (!keep_folder_) {
        std::error_code ec;
        e2e::fs::remove_all(station_.dir(), ec);
    }
}

// The constructor does not report a failed start, so ask here before the first message, as replay
// does.
std::optional<Finding> Session::start_failure() const {
    if (station_.ok()) return std::nullopt;
    return Finding{"start", station_.failure()};
}

HWND Session::handle_of(Target t) const {
    switch (t.kind) {
    case Target::Kind::Window: return station_.window;
    case Target::Kind::Control: return station_.control_at(t.row);
    case Target::Kind::Desktop: return GetDesktopWindow();
    case Target::Kind::Nothing: return nothing_;
    case Target::Kind::Null: return nullptr;
    }
    return nullptr;
}

Layout Session::layout() const {
    Layout l;
    l.client = ui::client_size(station_.window);
    for (std::size_t row = 0; row < e2e::kStationControlCount; ++row)
        l.controls.emplace_back(Target{Target::Kind::Control, row},
                                ui::rect_in_client(station_.control_at(row), station_.window));
    return l;
}

Target Session::focused() const {
    const HWND f = station_.focus();
    for (Target t : station_windows())
        if (f && f == handle_of(t)) return t;
    return Target::window();
}

bool Session::deliver(const Message& m) {
    const HWND target = handle_of(m.target);
    const LPARAM lparam = m.sender ? reinterpret_cast<LPARAM>(handle_of(*m.sender)) : static_cast<LPARAM>(m.lparam);
    const auto wparam = static_cast<WPARAM>(m.wparam);
    may_closed_ = may_closed_ || m.may_close;
    // Only the station's own windows receive; the desktop and the dead handle
    // only appear as senders (a null target would post to our own thread).
    if (m.target.is_station_window()) {
        switch (m.action) {
        case Action::Post:
            // A focus change names the other window in its wparam.
            if (m.msg == WM_SETFOCUS || m.msg == WM_KILLFOCUS) PostMessageW(target, m.msg, static_cast<WPARAM>(lparam), 0);
            else PostMessageW(target, m.msg, wparam, lparam);
            break;
        case Action::Send: {
            DWORD_PTR r = 0;
            SendMessageTimeoutW(target, m.msg, wparam, lparam, SMTO_NORMAL, ui::patience(30000), &r);
            break;
        }
        case Action::SendWithData:
            send_with_data(target, m, ui::patience(30000));
            break;
        case Action::SetText: {
            DWORD_PTR r = 0;
            SendMessageTimeoutW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m.text.c_str()), SMTO_NORMAL,
                                ui::patience(30000), &r);
            break;
        }
        case Action::Click:
            PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m.x, m.y));
            PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(m.x, m.y));
            break;
        case Action::Resize:
            SetWindowPos(target, nullptr, 0, 0, m.x, m.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
            break;
        case Action::Show:
            ShowWindowAsync(target, m.x);
            break;
        case Action::Redraw:
            RedrawWindow(target, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
            break;
        case Action::Foreground:
            SetForegroundWindow(target);
            break;
        }
    }
    ++delivered_;
    take_sample(false);
    const bool running = station_.process().running();
    in_run_ = running && station_.in_run();
    if (!running && !ended_after_) ended_after_ = delivered_;
    return running;
}

std::string Session::trace_text() const { return e2e::read_file(station_.dir() / "trace.txt"); }

RunCounts Session::run_counts() const {
    return count_runs(parse_trace(trace_text()), samples_, joined(read_logs(true)));
}

// While the station runs, a file it holds keeps its last seen content, and one not yet read is
// left out. With all_readable set, a file that cannot be opened gets a placeholder text instead,
// which check_log_grows compares with what was seen before.
LogFiles Session::read_logs(bool all_readable) const {
    LogFiles files;
    for (const auto& p : station_.log_files()) {
        const std::string name = p.filename().string();
        if (auto content = read_shared(p)) files[name] = *content;
        else if (all_readable) files[name] = "(cannot be read)";
        else if (logs_.count(name)) files[name] = logs_.at(name);  // held by the station: as last seen
    }
    return files;
}

// The station ended while messages went in: a close the messages asked for,
// or a fault.
std::optional<Finding> Session::ended_check() {
    const auto code = station_.process().wait_exit(ui::patience(5000));
    if (!code) return std::nullopt;
    const std::string when = ended_after_ ? " (seen ended after message " + std::to_string(ended_after_) + ")"
                                          : " (seen ended at the end of a batch)";
    // Tested before may_closed_, so an exit code other than 0 is a crash even when a close was
    // asked for.
    if (*code != 0) return Finding{"crash", "the station ended with exit code " + hex_code(*code) + when};
    if (!may_closed_)
        return Finding{"closed", "the station closed (exit code 0) though no message asked it to close" + when};
    // Tells end_batch and finish that the final checks have been made and no window is left to
    // ask.
    finished_ = true;
    return final_checks();
}

// The window did not answer: a window that went away with its process (the
// end tells why), a window gone from a running station, or a hang.
std::optional<Finding> Session::unanswered() {
    // A window can go shortly before its process does, so the process gets time to end before the
    // window is judged.
    if (station_.process().wait_exit(ui::patience(5000))) return ended_check();
    if (!IsWindow(station_.window)) return Finding{"gone", "the window is gone, the station still runs"};
    return Finding{"hang", "the station does not answer (WM_NULL) within " + std::to_string(ui::patience(60000) / 1000) +
                               " s"};
}

std::optional<Finding> Session::dismiss_dialogs_and_settle() {
    for (int round = 0; round < 20; ++round) {
        if (!station_.process().running()) return ended_check();
        // Not until a run has ended: while it waits for a late adapter, what
        // other programs send is answered, and the next batch goes in there.
        if (!ui::settle(station_.window, 60000)) return unanswered();
        auto dialogs = ui::dialogs_of(station_.process().pid());
        if (dialogs.empty()) return std::nullopt;
        // The standard error dialog: OK goes on (Cancel would end the program).
        for (HWND d : dialogs) {
            if (!ui::press_dialog_button(d, "OK")) ui::dialog_command(d, IDOK);
            ui::wait_gone(d, 10000);
        }
    }
    return Finding{"dialog", "a dialog keeps coming back after OK"};
}

// Program's state on screen and how far the trace had come; a dialog seen
// before or after makes the sample one taken inside an event.
void Session::take_sample(bool settled) {
    Sample s;
    s.in_dialog = station_.has_dialog();
    s.program_enabled = station_.program_enabled();
    // Read after the enabled state: trace lines beyond this length were written after that state
    // was read.
    s.trace_size = size_of_file(station_.dir() / "trace.txt");
    s.in_dialog = s.in_dialog || station_.has_dialog();
    s.settled = settled;
    s.after_message = delivered_;
    samples_.push_back(s);
}

std::optional<Finding> Session::end_batch() {
    if (auto f = dismiss_dialogs_and_settle()) return f;
    if (finished_) return std::nullopt;
    if (!ui::ping(station_.window, 60000)) return unanswered();
    in_run_ = station_.in_run();
    take_sample(!in_run_);

    auto calls = parse_trace(trace_text());
    if (auto f = check_no_call_while_disabled(calls, samples_)) return Finding{"disabled-call", *f};
    // A run holds its adapter open: the handles count between runs (and at the end).
    if (!in_run_ && check_handles(calls)) {
        // Once seen a run still in its two seconds' wait after settling: the
        // handles count once the trace holds still across a round trip.
        for (size_t before = 0; before != calls.size() && station_.settle();) {
            before = calls.size();
            Sleep(ui::patience(200));
            calls = parse_trace(trace_text());
        }
        if (auto f = check_handles(calls)) return Finding{"handle", *f};
    }
    LogFiles now = read_logs(false);
    if (auto f = check_log_grows(logs_, now)) return Finding{"log-shrank", *f};
    logs_ = std::move(now);
    return std::nullopt;
}

std::optional<Finding> Session::final_checks() {
    const auto calls = parse_trace(trace_text());
    if (auto f = check_no_call_while_disabled(calls, samples_)) return Finding{"disabled-call", *f};
    if (auto f = check_handles(calls)) return Finding{"handle", *f};
    LogFiles now = read_logs(true);
    if (auto f = check_log_grows(logs_, now)) return Finding{"log-shrank", *f};
    if (auto f = check_runs_logged(calls, joined(now))) return Finding{"log", *f};
    return std::nullopt;
}

std::optional<Finding> Session::finish() {
    if (finished_) return std::nullopt;
    // A run in progress ends first (Close waits for it), and what it held back then acts.
    if (station_.process().running() && !station_.settle()) return unanswered();
    if (auto f = end_batch()) return f;
    if (finished_) return std::nullopt;
    finished_ = true;
    const auto code = station_.close(ui::patience(15000));
    if (!code) return Finding{"hang", "the station did not end after Close"};
    if (*code != 0) return Finding{"crash", "the station ended with exit code " + hex_code(*code) + " after Close"};
    return final_checks();
}

// Checks after every `batch` messages: with 10 messages and a batch of 4, after the 4th and the
// 8th, and finish covers the last two. A batch of 0 is never reached, which leaves all checks to
// finish.
std::optional<Finding> replay(const Sequence& sequence, size_t batch) {
    Session s(sequence.scenario);
    if (auto f = s.start_failure()) return f;
    size_t in_batch = 0;
    for (const Message& m : sequence.messages) {
        // The station has ended, so the remaining messages are dropped and end_batch finds out why
        // through ended_check.
        if (!s.deliver(m)) return s.end_batch();
        if (++in_batch == batch) {
            in_batch = 0;
            if (auto f = s.end_batch()) return f;
        }
    }
    return s.finish();
}

}  // namespace window_fuzz
