// Benchmark of the station program: starts the real progtool.exe (with the
// simulated FTD2XX.DLL beside it) and drives it through its window, the way
// the end-to-end tests do, and prints what it measured. It never fails on a
// figure: every target is printed beside its measurement, and the exit code
// only says whether the benchmark could run at all.
//
// Environment (scripts/bench.sh sets it; Unix paths are read as Z:\ paths):
//   E2E_PROGTOOL          progtool.exe (x86_64)
//   E2E_FTD2XX_DLL        the simulated FTD2XX.DLL
//   E2E_WORK_DIR          where each run gets a fresh working folder
//   BENCH_MINIMAL_WINDOW  minimal_window.exe, the start-up yardstick
//   BENCH_PROGTOOL32      progtool32.exe (i686), for its size only
//   BENCH_RESULTS         file to write the result rows to, tab-separated:
//                         figure, measured, target, met
//   BENCH_REPS            repetitions of the cheap measurements (default 5)
//   BENCH_START_REPS      starts of each program for the start-up figure (default 9)
//   BENCH_PARTS           comma-separated parts to run (start, program, init,
//                         append, log, sizes); default all
//   BENCH_BIG_LINES       lines of the long message list (default 120000)
#include "station.h"
#include "expected_texts.h"
#include "station_texts.h"

#include <psapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {
extern std::function<std::string()> current_run_name;
}

namespace {

namespace fs = std::filesystem;

// ---- timing and statistics ------------------------------------------------

double now_ms() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / frequency;
}

struct Stats {
    double median = 0, min = 0, max = 0;
    size_t n = 0;
};

Stats stats_of(std::vector<double> v) {
    Stats s;
    s.n = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

std::string fmt(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
std::string fmt(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// "12.3 ms (min 11.9, max 14.0, n=5)"
std::string describe(const Stats& s, const char* unit = "ms", int decimals = 1) {
    if (s.n == 0) return "not measured";
    if (s.n == 1) return fmt("%.*f %s", decimals, s.median, unit);
    return fmt("%.*f %s (min %.*f, max %.*f, n=%zu)", decimals, s.median, unit, decimals, s.min, decimals, s.max,
               s.n);
}

void say(const std::string& line) {
    std::printf("bench: %s\n", line.c_str());
    std::fflush(stdout);
}

// ---- result rows ------------------------------------------------------------

struct Row {
    std::string figure, measured, target, met;
};
std::vector<Row> rows;

void row(const std::string& figure, const std::string& measured, const std::string& target, const std::string& met) {
    rows.push_back({figure, measured, target, met});
    say("RESULT " + figure + ": " + measured + " (target " + target + ": " + met + ")");
}

const char* met(bool ok) { return ok ? "yes" : "no"; }

// ---- environment ------------------------------------------------------------

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    int n = std::atoi(v);
    return n > 0 ? n : fallback;
}

fs::path env_path(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return {};
    return fs::path(ui::to_windows_path(ui::widen(v)));
}

int reps = 5;
int start_reps = 9;
double sleep_2000_ms = 0;  // Sleep(2000) here: the floor of a Program run

// ---- the message list from outside ------------------------------------------

LRESULT send(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0, DWORD timeout_ms = 120000) {
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(w, msg, wp, lp, SMTO_NORMAL, timeout_ms, &r)) return -1;
    return static_cast<LRESULT>(r);
}

long line_count(HWND memo) { return static_cast<long>(send(memo, EM_GETLINECOUNT)); }
long text_length(HWND memo) { return static_cast<long>(send(memo, WM_GETTEXTLENGTH)); }

std::string line_at(HWND memo, long index) {
    // A roomy buffer: Wine converts EM_GETLINE between the character sets with
    // a buffer sized from the count given, and one that fits exactly comes back cut.
    std::string buf(1024, '\0');
    *reinterpret_cast<WORD*>(buf.data()) = static_cast<WORD>(buf.size() - 1);
    LRESULT got = send(memo, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return buf;
}

std::string last_line(HWND memo) { return line_at(memo, line_count(memo) - 1); }

// A shift's worth of message list: the start-up text, then Program runs as
// the station writes them. Exactly `lines` lines, joined by CR LF.
std::string list_text(long lines) {
    std::vector<std::string> all(station_texts::kInitialLines.begin(), station_texts::kInitialLines.end());
    all.push_back(expected_texts::port_found("289"));
    for (long serial = 1; static_cast<long>(all.size()) < lines; ++serial) {
        const std::vector<std::string> run = expected_texts::good_run(fmt("KV%06ld", serial % 1000000));
        all.insert(all.end(), run.begin(), run.end());
    }
    all.resize(static_cast<size_t>(lines));
    std::string text;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i) text += "\r\n";
        text += all[i];
    }
    return text;
}

// Replaces the whole list with `lines` lines from outside: WM_SETTEXT of the
// first piece, then EM_SETSEL at the end and EM_REPLACESEL of the next pieces.
// Pieces stay below 256 KiB: Wine ends the receiving process when a message
// sent to another process carries more than about 1 MiB. Returns a complaint,
// or empty when the control holds all of the text.
std::string fill_list(HWND memo, long lines, const char* what) {
    const std::string text = list_text(lines);
    const size_t kPiece = 256 * 1024;
    double t0 = now_ms();
    size_t pos = 0;
    int pieces = 0;
    std::string complaint;
    while (complaint.empty() && (pos < text.size() || pieces == 0)) {
        size_t end = text.size();
        if (end - pos > kPiece) {
            // End the piece before a line break, so that the next starts with it.
            end = text.rfind("\r\n", pos + kPiece);
            if (end == std::string::npos || end <= pos) end = pos + kPiece;
        }
        const std::string piece = text.substr(pos, end - pos);
        LRESULT r;
        if (pieces == 0) {
            r = send(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(piece.c_str()), 600000);
            if (r != TRUE) complaint = fmt("WM_SETTEXT returned %ld", static_cast<long>(r));
        } else {
            LRESULT at = send(memo, WM_GETTEXTLENGTH);
            send(memo, EM_SETSEL, static_cast<WPARAM>(at), at);
            r = send(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()), 600000);
            if (r < 0) complaint = "EM_REPLACESEL got no answer";
        }
        pos = end;
        ++pieces;
    }
    double t1 = now_ms();
    long got_lines = line_count(memo);
    long got_length = text_length(memo);
    say(fmt("%s: filled the message list from outside with %zu bytes (%ld lines) in %d pieces (WM_SETTEXT, then "
            "EM_SETSEL + EM_REPLACESEL at the end) in %.0f ms; it reports %ld lines (EM_GETLINECOUNT), %ld "
            "characters (WM_GETTEXTLENGTH)",
            what, text.size(), lines, pieces, t1 - t0, got_lines, got_length));
    if (!complaint.empty()) return complaint;
    if (got_lines != lines || got_length != static_cast<long>(text.size()))
        return fmt("the list holds %ld lines / %ld characters instead of %ld / %zu", got_lines, got_length, lines,
                   text.size());
    return {};
}

// A click that runs the handler to its end (BM_CLICK, sent); milliseconds.
double timed_click(HWND button) {
    double t0 = now_ms();
    ui::click(button);
    return now_ms() - t0;
}

// Round trip of an empty message to the program's window thread.
Stats round_trips(HWND w, int n = 20) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        double t0 = now_ms();
        ui::ping(w);
        v.push_back(now_ms() - t0);
    }
    return stats_of(v);
}

void close_station(e2e::Station& s) {
    if (!s.process().running()) return;
    if (!s.close(10000)) s.process().kill();
}

// ---- 1. start to a responsive window ----------------------------------------

// Starts `exe` from a fresh folder holding a copy of it, the driver DLL and a
// scenario (the same for both programs), and times CreateProcess until a
// visible top-level window captioned `caption` answers WM_NULL. `while_up`,
// if given, is run with that window before it is closed.
double start_to_responsive(const fs::path& exe, const wchar_t* caption, const std::string& hint,
                           const std::function<void(HWND)>& while_up = nullptr) {
    fs::path dir = e2e::fresh_work_dir(hint);
    fs::copy_file(exe, dir / exe.filename(), fs::copy_options::overwrite_existing);
    fs::copy_file(e2e::paths().driver_dll, dir / "FTD2XX.DLL", fs::copy_options::overwrite_existing);
    e2e::write_file(dir / "scenario.scn", "device loc=0x121\n");
    ui::LaunchOptions lo;
    lo.exe = (dir / exe.filename()).wstring();
    lo.cwd = dir.wstring();
    lo.env = {{L"FTSIM_SCENARIO", (dir / "scenario.scn").wstring()}, {L"FTSIM_TRACE", L""}};

    double t0 = now_ms();
    ui::Process p(lo);
    HWND w = nullptr;
    for (;;) {
        auto found = ui::top_windows(p.pid(), nullptr, caption);
        if (!found.empty()) {
            w = found.front();
            break;
        }
        if (!p.running()) throw std::runtime_error(ui::narrow(lo.exe) + " ended before showing its window");
        if (now_ms() - t0 > 60000) throw std::runtime_error(ui::narrow(lo.exe) + " showed no window in 60 s");
        Sleep(1);
    }
    if (!ui::ping(w, 60000)) throw std::runtime_error(ui::narrow(lo.exe) + " did not answer WM_NULL");
    double elapsed = now_ms() - t0;
    if (while_up) while_up(w);

    PostMessageW(w, WM_CLOSE, 0, 0);
    if (!p.wait_exit(10000)) p.kill();
    p.wait_exit(10000);
    return elapsed;
}

void bench_start_up(const fs::path& minimal_exe) {
    say("-- start to a responsive window");
    const fs::path& progtool = e2e::paths().progtool_exe;
    const fs::path styled_exe = minimal_exe.parent_path() / "minimal_window_styled.exe";
    const fs::path station_like_exe = minimal_exe.parent_path() / "minimal_window_station.exe";
    const std::wstring caption = ui::widen(e2e::kCaption);
    // One start of each first: file cache, Wine's own DLLs.
    double warm_min = start_to_responsive(minimal_exe, L"Minimal Window", "start.minimal.warmup");
    double warm_styled = start_to_responsive(styled_exe, L"Minimal Window", "start.styled.warmup");
    double warm_like = start_to_responsive(station_like_exe, L"Minimal Window", "start.station-like.warmup");
    double warm_prog = start_to_responsive(progtool, caption.c_str(), "start.progtool.warmup");
    say(fmt("warm-up starts (not counted): minimal_window %.0f ms, with manifest %.0f ms, the station's window by "
            "hand %.0f ms, progtool %.0f ms",
            warm_min, warm_styled, warm_like, warm_prog));
    // In turns, so that a busy moment of the machine hits all three alike.
    std::vector<double> minimal, styled, station_like, prog, ratios;
    for (int i = 0; i < start_reps; ++i) {
        double m = start_to_responsive(minimal_exe, L"Minimal Window", "start.minimal");
        double s = start_to_responsive(styled_exe, L"Minimal Window", "start.styled");
        double l = start_to_responsive(station_like_exe, L"Minimal Window", "start.station-like");
        double p = start_to_responsive(progtool, caption.c_str(), "start.progtool");
        minimal.push_back(m);
        styled.push_back(s);
        station_like.push_back(l);
        prog.push_back(p);
        ratios.push_back(p / m);
        say(fmt("start %d: minimal_window %.1f ms, with manifest %.1f ms, the station's window by hand %.1f ms, "
                "progtool %.1f ms, ratio %.3f",
                i + 1, m, s, l, p, p / m));
    }
    Stats sm = stats_of(minimal), ss = stats_of(styled), sl = stats_of(station_like), sp = stats_of(prog),
          sr = stats_of(ratios);
    double ratio = sp.median / sm.median;
    row("Start to responsive window: minimal_window.exe", describe(sm, "ms", 0), "(yardstick)", "-");
    row("Start to responsive window: the same with the station's manifest", describe(ss, "ms", 0), "-", "-");
    row("Start to responsive window: the station's window made by hand (same manifest, icons, controls, focus)",
        describe(sl, "ms", 0), "-", "-");
    row("Start to responsive window: progtool.exe", describe(sp, "ms", 0), "-", "-");
    // The station must carry the manifest (common controls 6): the window
    // with the same manifest is the yardstick, the one without it context.
    const double styled_ratio = sp.median / ss.median;
    row("Start-up ratio progtool / minimal with the station's manifest (medians)",
        fmt("%.3f (ratio of the fastest starts %.3f)", styled_ratio, sp.min / ss.min), "<= 1.05",
        met(styled_ratio <= 1.05));
    row("Start-up ratio progtool / minimal without a manifest (medians)",
        fmt("%.3f (ratio of the fastest starts %.3f; per pair: min %.3f, max %.3f)", ratio, sp.min / sm.min, sr.min,
            sr.max),
        "-", "-");
    // What is left once the window itself is counted: the toolkit, the form
    // description, the driver library and the station's own start.
    row("Start-up ratio progtool / the station's window made by hand (medians)",
        fmt("%.3f (ratio of the fastest starts %.3f); the window by hand / the bare one with the manifest: %.3f",
            sp.median / sl.median, sp.min / sl.min, sl.median / ss.median),
        "-", "-");
}

// ---- 2., 4. and 6.: Program runs, the long list, memory ---------------------

// Program once; milliseconds beyond the 2000 ms settle wait, or a complaint.
double program_beyond_wait(e2e::Station& s, std::string& problem) {
    long before = line_count(s.memo);
    double t = timed_click(s.program_btn);
    long after = line_count(s.memo);
    std::string last = last_line(s.memo);
    if (s.has_dialog()) problem = "a dialog opened during Program";
    else if (after - before != 6 || last.rfind(expected_texts::kElapsed, 0) != 0) {
        problem = fmt("Program added %ld lines ending with \"%s\" (expected 6 ending with the elapsed time); the last "
                      "lines:",
                      after - before, last.c_str());
        for (long i = std::max(0L, after - 8); i < after; ++i) problem += " [" + line_at(s.memo, i) + "]";
    }
    return t - 2000.0;
}

Stats program_runs(e2e::Station& s, const char* what, std::string& problem) {
    std::vector<double> v;
    for (int i = 0; i < reps && problem.empty(); ++i) v.push_back(program_beyond_wait(s, problem));
    Stats st = stats_of(v);
    say(fmt("Program with %s: %s beyond 2000 ms", what, describe(st).c_str()));
    if (!problem.empty()) say("PROBLEM: " + problem);
    return st;
}

struct MemoryFigures {
    bool ok = false;
    double peak_ws_mib = 0, peak_pagefile_mib = 0, ws_mib = 0, pagefile_mib = 0;
};

MemoryFigures memory_of(DWORD pid) {
    MemoryFigures m;
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!h) return m;
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (GetProcessMemoryInfo(h, &c, sizeof c)) {
        const double mib = 1024.0 * 1024.0;
        m.ok = true;
        m.peak_ws_mib = c.PeakWorkingSetSize / mib;
        m.peak_pagefile_mib = c.PeakPagefileUsage / mib;
        m.ws_mib = c.WorkingSetSize / mib;
        m.pagefile_mib = c.PagefileUsage / mib;
    }
    CloseHandle(h);
    return m;
}

std::string describe(const MemoryFigures& m) {
    if (!m.ok) return "not measured (OpenProcess/GetProcessMemoryInfo failed)";
    return fmt("peak working set %.1f MiB, peak pagefile usage %.1f MiB (now %.1f / %.1f MiB)", m.peak_ws_mib,
               m.peak_pagefile_mib, m.ws_mib, m.pagefile_mib);
}

void bench_program_and_long_list(long small_lines, long big_lines) {
    say("-- Program runs, short and long message list");
    e2e::StationOptions o;
    o.scenario = "device loc=0x121 serial=\"FT000001\" replace_after_programming\n";
    // The trace file is a test aid, not part of the driver's work.
    o.env = {{L"FTSIM_TRACE", L""}};
    e2e::current_run_name = [] { return std::string("program"); };
    e2e::Station s(o);
    if (!s.ok()) throw std::runtime_error("station did not start: " + s.failure());
    say(fmt("round trip WM_NULL to the window: %s", describe(round_trips(s.window), "ms", 3).c_str()));
    say("at start: " + describe(memory_of(s.process().pid())));
    say(fmt("EM_GETLIMITTEXT of the message list: %ld", static_cast<long>(send(s.memo, EM_GETLIMITTEXT))));

    s.init();
    if (!s.program_enabled()) throw std::runtime_error("INIT did not enable Program: " + last_line(s.memo));
    std::vector<double> init1;
    for (int i = 0; i < reps; ++i) init1.push_back(timed_click(s.init_btn));
    say(fmt("INIT with 1 device (after a first INIT): %s", describe(stats_of(init1), "ms", 2).c_str()));

    std::string problem;
    Stats fresh = program_runs(s, "the start-up list", problem);

    std::string fill_small = fill_list(s.memo, small_lines, "short list");
    Stats small = program_runs(s, fmt("%ld lines", small_lines).c_str(), problem);

    std::string fill_big = fill_list(s.memo, big_lines, "long list");
    if (!fill_big.empty()) say("PROBLEM: " + fill_big);
    Stats big = program_runs(s, fmt("%ld lines", big_lines).c_str(), problem);
    long final_lines = line_count(s.memo);
    MemoryFigures mem = memory_of(s.process().pid());
    say(fmt("after the long list: %ld lines; ", final_lines) + describe(mem));

    // Where the time goes: the same runs with the list hidden (no scrolling
    // or painting of the control), and the messages of one append sent from
    // here (these cross the process boundary: Wine converts WM_GETTEXTLENGTH
    // for another process by fetching the whole text, which the program's own
    // call does not pay).
    if (problem.empty() && big.n) {
        ShowWindow(s.memo, SW_HIDE);
        ui::ping(s.window);
        std::vector<double> hidden;
        for (int i = 0; i < 2 && problem.empty(); ++i) hidden.push_back(program_beyond_wait(s, problem));
        ShowWindow(s.memo, SW_SHOW);
        ui::settle(s.window);
        say(fmt("Program with %ld lines and the list hidden: %s beyond 2000 ms", big_lines,
                describe(stats_of(hidden)).c_str()));
    }

    // Paint of the list at its end, for the record (not part of any target).
    std::vector<double> paints;
    for (int i = 0; i < 3; ++i) {
        InvalidateRect(s.memo, nullptr, TRUE);
        double t0 = now_ms();
        UpdateWindow(s.memo);
        ui::ping(s.window);
        paints.push_back(now_ms() - t0);
    }
    say("repaint of the whole long list (InvalidateRect + UpdateWindow): " + describe(stats_of(paints)));
    close_station(s);

    std::string note = problem.empty() ? "" : " [" + problem + "]";
    row("Program run beyond its 2000 ms wait (start-up list, simulated library)", describe(fresh) + note, "<= 5 ms",
        fresh.n ? met(fresh.median <= 5.0) : "-");
    row("Sleep(2000) in the benchmark's own process (what the wait alone takes beyond 2000 ms)",
        fmt("%+.1f ms", sleep_2000_ms - 2000.0), "-", "-");
    row(fmt("Program run beyond 2000 ms, %ld lines", small_lines), describe(small), "-", "-");
    row(fmt("Program run beyond 2000 ms, %ld lines", big_lines), describe(big) + (fill_big.empty() ? "" : " [" + fill_big + "]"), "-", "-");
    if (small.n && big.n) {
        double d = big.median - small.median;
        row(fmt("Program run: %ld lines minus %ld lines (medians)", big_lines, small_lines), fmt("%+.1f ms", d),
            "<= 15 ms", met(d <= 15.0));
    }
    row(fmt("Message list holds all %ld lines after the fill", big_lines),
        fill_big.empty() ? fmt("yes (EM_GETLINECOUNT %ld after the fill, %ld after the runs)", big_lines, final_lines)
                         : "no: " + fill_big,
        "no truncation", met(fill_big.empty()));
    row(fmt("Peak memory of progtool after %ld lines", big_lines), describe(mem), "(none)", "-");
    (void)fill_small;
}

// ---- 3. INIT with 127 devices ------------------------------------------------

// The log file as the station holds it: read and write, no sharing, appended;
// `flags` adds to the attributes (FILE_FLAG_WRITE_THROUGH, as the station).
HANDLE open_log(const std::wstring& path, DWORD flags) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (h != INVALID_HANDLE_VALUE) SetFilePointer(h, 0, nullptr, FILE_END);
    return h;
}

// One log line as the station writes it: the text, then CR LF, two writes.
bool write_line(HANDLE h, const std::string& text) {
    DWORD a = 0, b = 0;
    return WriteFile(h, text.data(), DWORD(text.size()), &a, nullptr) && WriteFile(h, "\r\n", 2, &b, nullptr) &&
           a == text.size() && b == 2;
}

// What INIT does to start a log, timed in this process: close the previous
// log, create logs\, open a file there for appending, write a line.
Stats log_open_cost(const fs::path& dir) {
    std::vector<double> v;
    HANDLE previous = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 2 * reps; ++i) {
        const std::wstring logs = (dir / "bench-logs").wstring();
        const std::wstring file = (dir / "bench-logs" / fmt("%d.log", i)).wstring();
        double t0 = now_ms();
        if (previous != INVALID_HANDLE_VALUE) CloseHandle(previous);
        CreateDirectoryW(logs.c_str(), nullptr);
        HANDLE h = open_log(file, FILE_FLAG_WRITE_THROUGH);
        write_line(h, expected_texts::log_started("289"));
        v.push_back(now_ms() - t0);
        previous = h;
    }
    if (previous != INVALID_HANDLE_VALUE) CloseHandle(previous);
    return stats_of(v);
}

// Clicks on a button that runs no handler, timed as an INIT is: `reps` BM_CLICKs
// after one not counted.
Stats clicks_without_handler(HWND button) {
    timed_click(button);
    std::vector<double> v;
    for (int i = 0; i < reps; ++i) v.push_back(timed_click(button));
    return stats_of(v);
}

// The floor under a click as the benchmark times it: the same BM_CLICK sent to
// the button of the bare window with the station's manifest (the common
// controls 6 button draws itself pressed and released, then tells its window,
// which does nothing), and the WM_NULL round trip to that window.
struct ClickFloor {
    Stats click, round_trip;
};

ClickFloor bare_window_click_floor(const fs::path& minimal_exe) {
    const fs::path styled_exe = minimal_exe.parent_path() / "minimal_window_styled.exe";
    ClickFloor floor;
    start_to_responsive(styled_exe, L"Minimal Window", "click-floor", [&](HWND w) {
        HWND button = ui::find_button(w, L"INIT");
        if (!button) throw std::runtime_error("the bare window has no INIT button");
        floor.round_trip = round_trips(w);
        floor.click = clicks_without_handler(button);
    });
    return floor;
}

void bench_init_127(const fs::path& minimal_exe) {
    say("-- INIT with 127 attached devices, the FT-X one last");
    const ClickFloor floor = bare_window_click_floor(minimal_exe);
    say("the floor: BM_CLICK to the bare window's button (with the station's manifest): " +
        describe(floor.click, "ms", 2) + "; WM_NULL round trip to that window " + describe(floor.round_trip, "ms", 3));
    std::string scenario = "# 126 adapters of another type, then the FT-X adapter\n";
    for (int i = 0; i < 126; ++i) scenario += fmt("device loc=0x%x type=5\n", 0x1001 + i);
    scenario += "device loc=0x2121\n";
    e2e::StationOptions o;
    o.scenario = scenario;
    o.env = {{L"FTSIM_TRACE", L""}};
    e2e::current_run_name = [] { return std::string("init127"); };
    e2e::Station s(o);
    if (!s.ok()) throw std::runtime_error("station did not start: " + s.failure());
    // Program is disabled until the first INIT: its button runs no handler.
    const Stats disabled = clicks_without_handler(s.program_btn);
    say("BM_CLICK to the station's Program while it is disabled (the button's handling, no handler): " +
        describe(disabled, "ms", 2));
    double first = timed_click(s.init_btn);
    std::string line = last_line(s.memo);
    say(fmt("first INIT (the simulated library reads its scenario then): %.2f ms, last line \"%s\"", first,
            line.c_str()));
    std::vector<double> v;
    for (int i = 0; i < reps; ++i) v.push_back(timed_click(s.init_btn));
    line = last_line(s.memo);
    bool right = line == expected_texts::port_found("8481") && s.program_enabled();
    Stats st = stats_of(v);
    say("INIT with 127 devices: " + describe(st, "ms", 2) + ", last line \"" + line + "\"");
    close_station(s);
    say("for comparison: the file work of an INIT that finds its port, done here in the same Wine: " +
        describe(log_open_cost(s.dir())));
    row("BM_CLICK to the bare window's button (the floor under a click)", describe(floor.click, "ms", 2),
        "(yardstick)", "-");
    row("INIT click with 127 devices (FT-X last)",
        describe(st, "ms", 2) + (right ? "" : " [unexpected result: \"" + line + "\"]") +
            fmt("; %+.2f ms above the floor", st.median - floor.click.median),
        "<= 1 ms", met(st.median <= 1.0));
}

// ---- 4. cost of one append -----------------------------------------------------

// What the program does per line, sent from here: WM_GETTEXTLENGTH, EM_SETSEL
// at the end, EM_REPLACESEL. Returns per-message and total times.
struct AppendTimes {
    Stats length, setsel, replacesel, total;
};

AppendTimes direct_appends(HWND memo, int n) {
    std::vector<double> a, b, c, t;
    const char* piece = "\r\nProgramming device ...";
    for (int i = 0; i < n; ++i) {
        double t0 = now_ms();
        LRESULT end = send(memo, WM_GETTEXTLENGTH);
        double t1 = now_ms();
        send(memo, EM_SETSEL, static_cast<WPARAM>(end), end);
        double t2 = now_ms();
        send(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
        double t3 = now_ms();
        a.push_back(t1 - t0);
        b.push_back(t2 - t1);
        c.push_back(t3 - t2);
        t.push_back(t3 - t0);
    }
    return {stats_of(a), stats_of(b), stats_of(c), stats_of(t)};
}

void bench_append_cost(long small_lines, long big_lines) {
    say("-- cost of an append (INIT that finds no device: its 2 lines in one append)");
    e2e::StationOptions o;
    o.scenario = "# no adapter attached\n";
    o.env = {{L"FTSIM_TRACE", L""}};
    e2e::current_run_name = [] { return std::string("append"); };
    e2e::Station s(o);
    if (!s.ok()) throw std::runtime_error("station did not start: " + s.failure());
    Stats rt = round_trips(s.window);
    timed_click(s.init_btn);  // the library reads its scenario on the first call

    struct Level {
        std::string name;
        Stats init, per_append;
        AppendTimes direct;
    };
    std::vector<Level> levels;
    auto measure = [&](const std::string& name) {
        Level l;
        l.name = name;
        long before = line_count(s.memo);
        std::vector<double> v;
        for (int i = 0; i < reps; ++i) v.push_back(timed_click(s.init_btn));
        long added = line_count(s.memo) - before;
        l.init = stats_of(v);
        if (added != 2L * reps) say(fmt("PROBLEM: %d INITs added %ld lines, not %d", reps, added, 2 * reps));
        l.direct = direct_appends(s.memo, 4 * reps);
        say(fmt("%s: INIT (no device) %s; appends sent from here: total %s = WM_GETTEXTLENGTH %s + EM_SETSEL %s + "
                "EM_REPLACESEL %s",
                name.c_str(), describe(l.init, "ms", 2).c_str(), describe(l.direct.total, "ms", 2).c_str(),
                describe(l.direct.length, "ms", 3).c_str(), describe(l.direct.setsel, "ms", 3).c_str(),
                describe(l.direct.replacesel, "ms", 2).c_str()));
        levels.push_back(l);
    };
    measure(fmt("start-up list (%ld lines)", line_count(s.memo)));
    std::string f1 = fill_list(s.memo, small_lines, "append, short list");
    measure(fmt("%ld lines", small_lines));
    std::string f2 = fill_list(s.memo, big_lines, "append, long list");
    if (!f2.empty()) say("PROBLEM: " + f2);
    measure(fmt("%ld lines", big_lines));
    close_station(s);

    say(fmt("WM_NULL round trip to the window: %s (each message sent from here costs about that on top)",
            describe(rt, "ms", 3).c_str()));
    // INIT without a device appends its two lines at once; the rest of its
    // work (two list calls into the library, disabling Program) does not
    // depend on the list.
    const Level& base = levels.front();
    for (const Level& l : levels) {
        std::string growth =
            &l == &base ? std::string()
                        : fmt("; %+.2f ms against the start-up list", l.init.median - base.init.median);
        row("INIT without device (its 2 lines in one append), " + l.name, describe(l.init, "ms", 2) + growth, "-",
            "-");
    }
    if (!f1.empty() || !f2.empty()) row("Fill for the append figures", "incomplete: " + f1 + " " + f2, "-", "-");
}

// ---- 5. cost of one log line --------------------------------------------------

// Milliseconds per log line, `lines` lines written back to back into a file
// under the working folder, opened as the station opens it with `flags`;
// `flush` adds FlushFileBuffers after each line.
Stats log_line_cost(const fs::path& dir, const char* name, DWORD flags, bool flush, int lines) {
    std::vector<double> v;
    for (int r = 0; r < reps; ++r) {
        const std::wstring file = (dir / fmt("%s-%d.log", name, r)).wstring();
        HANDLE h = open_log(file, flags);
        if (h == INVALID_HANDLE_VALUE) throw std::runtime_error(fmt("cannot open the %s log file", name));
        bool ok = true;
        double t0 = now_ms();
        for (int i = 0; i < lines && ok; ++i) {
            ok = write_line(h, expected_texts::old_sn(fmt("FT%06d", i)));
            if (flush) ok = ok && FlushFileBuffers(h);
        }
        double elapsed = now_ms() - t0;
        CloseHandle(h);
        if (!ok) throw std::runtime_error(fmt("a write to the %s log file failed", name));
        v.push_back(elapsed / lines);
    }
    return stats_of(v);
}

void bench_log_lines() {
    say("-- cost of one log line (text and CR LF, two writes)");
    const int lines = 200;
    const fs::path dir = e2e::fresh_work_dir("log-lines");
    const Stats plain = log_line_cost(dir, "plain", 0, false, lines);
    const Stats through = log_line_cost(dir, "write-through", FILE_FLAG_WRITE_THROUGH, false, lines);
    const Stats flushed = log_line_cost(dir, "flushed", FILE_FLAG_WRITE_THROUGH, true, lines);
    say(fmt("%d lines per file in %s", lines, dir.string().c_str()));
    row("Log line, opened without write-through (plain)", describe(plain, "ms", 4), "-", "-");
    row("Log line, opened write-through (as the station opens it)", describe(through, "ms", 4), "-", "-");
    row("Log line: write-through minus plain (medians)", fmt("%+.4f ms", through.median - plain.median), "-", "-");
    row("Log line, write-through and FlushFileBuffers after it (each line forced onto this disk)",
        describe(flushed, "ms", 3), "-", "-");
}

// ---- 6. sizes ---------------------------------------------------------------

void bench_sizes(const fs::path& progtool32) {
    say("-- sizes");
    for (const fs::path& p : {e2e::paths().progtool_exe, progtool32}) {
        std::error_code ec;
        auto size = p.empty() ? 0 : fs::file_size(p, ec);
        std::string name = p.empty() ? std::string("progtool32.exe") : p.filename().string();
        if (p.empty() || ec) {
            row("Size of " + name, "not measured (file not found: " + p.string() + ")", "<= 1 MiB", "-");
            continue;
        }
        double mib = size / (1024.0 * 1024.0);
        row("Size of " + name, fmt("%llu bytes (%.3f MiB)", static_cast<unsigned long long>(size), mib), "<= 1 MiB",
            met(size <= 1024u * 1024u));
    }
}

void write_results(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const Row& r : rows) out << r.figure << '\t' << r.measured << '\t' << r.target << '\t' << r.met << '\n';
}

// Runs one part; a part that cannot run is reported and the others go on.
void part(const char* key, const char* name, const std::function<void()>& f) {
    const char* only = std::getenv("BENCH_PARTS");
    if (only && *only && ("," + std::string(only) + ",").find("," + std::string(key) + ",") == std::string::npos)
        return;
    try {
        f();
    } catch (const std::exception& e) {
        say(std::string("PROBLEM: ") + name + " could not be measured: " + e.what());
        row(name, std::string("not measured: ") + e.what(), "-", "-");
    }
}

}  // namespace

int main() {
    std::string problem = e2e::load_paths_from_environment();
    const fs::path minimal = env_path("BENCH_MINIMAL_WINDOW");
    const fs::path progtool32 = env_path("BENCH_PROGTOOL32");
    const fs::path results = env_path("BENCH_RESULTS");
    reps = env_int("BENCH_REPS", 5);
    start_reps = env_int("BENCH_START_REPS", 9);
    const long big_lines = env_int("BENCH_BIG_LINES", 120000);
    const long small_lines = 1000;
    const auto& p = e2e::paths();
    say("progtool:       " + p.progtool_exe.string());
    say("FTD2XX:         " + p.driver_dll.string());
    say("minimal_window: " + minimal.string());
    say("progtool32:     " + progtool32.string());
    say("work dir:       " + p.work_root.string());
    say(fmt("repetitions:    %d (starts: %d)", reps, start_reps));
    if (!problem.empty() || minimal.empty() || !fs::exists(minimal)) {
        say("cannot run: " + (problem.empty() ? std::string("BENCH_MINIMAL_WINDOW not found") : problem));
        return 2;
    }

    // Context for the Program figures: how long a 2000 ms Sleep takes here.
    {
        double t0 = now_ms();
        Sleep(2000);
        sleep_2000_ms = now_ms() - t0;
        say(fmt("Sleep(2000) in this process took %.1f ms", sleep_2000_ms));
    }

    part("start", "Start to responsive window", [&] { bench_start_up(minimal); });
    part("program", "Program runs and long message list", [&] { bench_program_and_long_list(small_lines, big_lines); });
    part("init", "INIT with 127 devices", [&] { bench_init_127(minimal); });
    part("append", "Cost of one append", [&] { bench_append_cost(small_lines, big_lines); });
    part("log", "Cost of one log line", [&] { bench_log_lines(); });
    part("sizes", "Sizes", [&] { bench_sizes(progtool32); });

    if (!results.empty()) {
        write_results(results);
        return 0;
    }
    std::printf("\n| figure | measured | target | met? |\n|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s | %s |\n", r.figure.c_str(), r.measured.c_str(), r.target.c_str(), r.met.c_str());
    std::fflush(stdout);
    return 0;
}
