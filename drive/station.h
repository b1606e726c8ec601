// One run of the station program as a test meets it: a fresh working
// directory holding progtool.exe, the simulated FTD2XX.DLL and a scenario; the
// program started there; its window and controls found; the trace of driver
// calls and the logs/ folder it leaves.
#pragma once

#include "ui_driver.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// Where the pieces are; filled from the environment by the test main
// (E2E_PROGTOOL, E2E_FTD2XX_DLL, E2E_SCENARIOS, E2E_WORK_DIR, E2E_FULL_DISK).
struct Paths {
    fs::path progtool_exe;
    fs::path driver_dll;
    fs::path scenarios;  // the shipped scenario files
    fs::path work_root;  // each run gets a fresh folder below it
    fs::path fixture_exe;
    // progtool32.exe (i386) rather than progtool.exe (x86-64), read off the
    // program file: the two differ in the location range and the version record.
    bool program_is_32bit = false;
    // A small file system of its own that the tests may fill up (E2E_FULL_DISK,
    // mounted by the runner when it can); empty when there is none.
    fs::path full_disk;
    fs::path records_exe;  // progtool-records.exe (E2E_RECORDS); empty: its tests are skipped
};
Paths& paths();
// Reads the environment; returns a complaint, or an empty text when complete.
std::string load_paths_from_environment();

// The window's title, by which the driver finds it.
inline constexpr const char* kCaption = "Korvane Programming Tool";

// A path given on a driver's command line; Unix paths are taken as paths on
// Wine's Z: drive.
fs::path path_argument(const char* text);

// A fresh, empty folder for a run, named after the current test.
fs::path fresh_work_dir(const std::string& hint = {});

std::string read_file(const fs::path& p);
// A log file as log_as_texts gives it: each line's text with its CR LF, a
// last line cut short without one (src/log_format reads the station's bytes).
std::string read_log(const fs::path& p);
void write_file(const fs::path& p, const std::string& content);
// Writes a file beside `p`, then puts it in p's place in one step: a reader
// never finds it empty or half written. For libfaketime's clock file, which
// with FAKETIME_NO_CACHE every clock reading reads: one that found it empty
// would take the real time for that reading (a sleep timed from it then
// waits the years between the two clocks).
void replace_file_whole(const fs::path& p, const std::string& content);

struct StationOptions {
    std::string scenario;                    // scenario text written as scenario.scn
    std::vector<std::pair<std::wstring, std::wstring>> env;  // more variables for the program
    bool start = true;                       // start at once (else call launch())
    fs::path cwd;                            // the program's current directory; empty: its own folder
    std::wstring exe_name = L"progtool.exe"; // the program file's name in its folder
};

class Station {
public:
    explicit Station(const StationOptions& options);
    explicit Station(const std::string& scenario) : Station(StationOptions{scenario, {}, true, {}, L"progtool.exe"}) {}
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Starts the program and finds its window and controls; false with a
    // reason in failure() if something is missing.
    bool launch();
    const std::string& failure() const { return failure_; }
    bool ok() const { return failure_.empty(); }

    ui::Process& process() { return process_; }
    const fs::path& dir() const { return dir_; }
    // Where the program runs and keeps its logs folder.
    const fs::path& cwd() const { return options_.cwd.empty() ? dir_ : options_.cwd; }

    HWND window = nullptr;
    // The controls by name, found as the table of station_controls.h says.
    HWND memo = nullptr;       // Memo1
    HWND loc_edit = nullptr;   // LocEdit
    HWND loc_label = nullptr;  // its label "LocationID"
    HWND init_btn = nullptr;   // BitBtn1
    HWND program_btn = nullptr;  // BitBtn2
    HWND close_btn = nullptr;  // BitBtn3
    // Any control of that table by its name or its row there; nullptr
    // before launch().
    HWND control(std::string_view name) const;
    HWND control_at(std::size_t row) const { return row < handles_.size() ? handles_[row] : nullptr; }

    std::vector<std::string> lines() const;  // the message list
    std::string loc_text() const { return ui::text_a(loc_edit); }
    bool program_enabled() const { return IsWindowEnabled(program_btn) != FALSE; }
    HWND focus() const { return ui::focus_of(window); }
    std::string focus_name() const;  // "Memo1", "INIT", ... for messages

    // Work off what was posted to the window, a Program run it started included.
    bool settle();
    // True while a Program run is in progress: the station refuses the session's end then.
    bool in_run() const;
    // Clicks and waits until the handler has ended; fails the test if a
    // dialog opened instead.
    void click(HWND button);
    // Clicks (posted) and waits for a message box of the program.
    std::optional<ui::DialogInfo> click_expect_dialog(HWND button, DWORD timeout_ms = 10000);
    std::optional<ui::DialogInfo> wait_dialog(DWORD timeout_ms = 10000);
    bool has_dialog() const { return !ui::dialogs_of(process_.pid()).empty(); }
    // Posts a key to the focused control and settles.
    void key(UINT vk) { ui::press(window, vk); }
    // INIT through its button; the caller checks the outcome.
    void init() { click(init_btn); }

    // The trace file of the simulated driver, line by line, and just the
    // names of the calls in it (notes left out).
    std::vector<std::string> trace() const;
    std::vector<std::string> trace_calls() const;
    std::vector<fs::path> log_files() const;  // logs/*.log under cwd(), sorted by name
    std::string log_content() const;  // the only log file as read_log gives it; empty if none

    // Asks the window to close (Close button) and waits for the exit code.
    std::optional<DWORD> close(DWORD timeout_ms = 10000);

private:
    StationOptions options_;
    fs::path dir_;
    ui::Process process_;
    std::string failure_;
    std::vector<HWND> handles_;  // by row of the controls table
};

}  // namespace e2e
