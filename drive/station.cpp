/*
 * Sets up and drives one run of the station program: a working folder with copies of the program
 * and driver, a scenario file, the started process and the handles of its window's controls. The
 * shared paths must be filled in before a Station is made, since its constructor copies from them.
 * Launching fills in the handles that the clicks, the focus names and the list reading depend on.
 * Copy and launch failures are kept as text for the caller to ask for, not thrown.
 */
#include "station.h"

#include "log_format.h"
#include "station_controls.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace e2e {

// One object for the whole process, made at the first call; the reference lets callers fill it in
// place.
Paths& paths() {
    static Paths p;
    return p;
}

// Names the folder of a run; the test main points it at the current test.
std::function<std::string()> current_run_name = [] { return std::string("run"); };

namespace {

// An unset variable and an empty one both give an empty path, which the loader takes as "not
// given".
fs::path env_path(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return {};
    return fs::path(ui::to_windows_path(ui::widen(v)));
}

fs::path own_dir() {
    wchar_t buf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return fs::path(buf).parent_path();
}

// The machine field of a PE file's header; 0 if it is not one.
unsigned pe_machine(const fs::path& exe) {
    std::string head(4096, '\0');
    std::ifstream f(exe, std::ios::binary);
    f.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(f.gcount()));
    if (head.size() < 0x40 || head.compare(0, 2, "MZ") != 0) return 0;
    // Reads four bytes, lowest first: 80 00 00 00 gives 0x80. The caller must make sure that at +
    // 3 lies within head.
    auto u32 = [&](size_t at) {
        unsigned v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    const size_t pe = u32(0x3c);
    // The machine field ends 6 bytes after the signature's start, and all of it must lie in the
    // 4096 bytes read. The explicit length 4 keeps the two zero bytes in the comparison.
    if (pe + 6 > head.size() || head.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return 0;
    // Low byte first: 4C 01 gives 0x14C.
    return static_cast<unsigned char>(head[pe + 4]) | static_cast<unsigned char>(head[pe + 5]) << 8;
}

}  // namespace

// Returns an empty text when both the program and the driver exist, otherwise one message naming
// what is missing. The other paths are not checked here; only the work folder and the fixture have
// defaults.
std::string load_paths_from_environment() {
    Paths& p = paths();
    p.progtool_exe = env_path("E2E_PROGTOOL");
    p.driver_dll = env_path("E2E_FTD2XX_DLL");
    p.scenarios = env_path("E2E_SCENARIOS");
    p.work_root = env_path("E2E_WORK_DIR");
    p.fixture_exe = env_path("E2E_FIXTURE");
    p.full_disk = env_path("E2E_FULL_DISK");
    p.records_exe = env_path("E2E_RECORDS");
    if (p.work_root.empty()) {
        wchar_t tmp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, tmp);
        p.work_root = fs::path(tmp) / "progtool-e2e";
    }
    if (p.fixture_exe.empty()) p.fixture_exe = own_dir() / "e2e_fixture.exe";
    std::string missing;
    if (p.progtool_exe.empty() || !fs::exists(p.progtool_exe)) missing += " E2E_PROGTOOL (progtool.exe)";
    else p.program_is_32bit = pe_machine(p.progtool_exe) == 0x14c;  // IMAGE_FILE_MACHINE_I386
    if (p.driver_dll.empty() || !fs::exists(p.driver_dll)) missing += " E2E_FTD2XX_DLL (FTD2XX.DLL)";
    std::error_code ec;
    fs::create_directories(p.work_root, ec);
    return missing.empty() ? std::string() : "missing or not found:" + missing;
}

fs::path path_argument(const char* text) { return fs::path(ui::to_windows_path(ui::widen(text))); }

// Characters that Windows forbids in file names become underscores, so the run "Suite/Case" with
// the hint "b" works in "Suite_Case.b". The slash matters most: left in, it would make a nested
// folder.
fs::path fresh_work_dir(const std::string& hint) {
    std::string name = current_run_name() + (hint.empty() ? "" : "." + hint);
    for (auto& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            c = '_';
    fs::path dir = paths().work_root / name;
    std::error_code ec;
    // Errors are ignored on purpose here: a folder that cannot be removed, for instance because a
    // program in it still runs, still exists afterwards, and the loop below then picks ".2", ".3"
    // and so on.
    fs::remove_all(dir, ec);
    // A second run within the same test gets a numbered folder.
    for (int n = 2; fs::exists(dir); ++n) dir = paths().work_root / (name + "." + std::to_string(n));
    fs::create_directories(dir);
    return dir;
}

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string read_log(const fs::path& p) { return log_as_texts(read_file(p)); }

void write_file(const fs::path& p, const std::string& content) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << content;
}

// The content is written to a neighbour named with ".next" and then moved over the target, so that
// a program reading the target meanwhile does not meet a half-written file. The neighbour lies in
// the same folder, which keeps the move a rename.
void replace_file_whole(const fs::path& p, const std::string& content) {
    fs::path next = p;
    next += L".next";
    write_file(next, content);
    if (!MoveFileExW(next.c_str(), p.c_str(), MOVEFILE_REPLACE_EXISTING))
        throw std::runtime_error("cannot replace " + p.string() + " (error " + std::to_string(GetLastError()) + ")");
}

// ---- Station ---------------------------------------------------------------

Station::Station(const StationOptions& options) : options_(options) {
    dir_ = fresh_work_dir();
    try {
        fs::copy_file(paths().progtool_exe, dir_ / options_.exe_name, fs::copy_options::overwrite_existing);
        fs::copy_file(paths().driver_dll, dir_ / "FTD2XX.DLL", fs::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        failure_ = std::string("cannot set up the working folder: ") + e.what();
        return;
    }
    write_file(dir_ / "scenario.scn", options_.scenario);
    // Without an immediate start the caller can still change the folder, for instance put a file
    // where the log folder goes, and call launch itself.
    if (options_.start) launch();
}

// Starts the program, waits for its main window and looks up its controls. False means that
// failure_ holds the reason; the process may be running even so, for example when only a control
// was not found.
bool Station::launch() {
    failure_.clear();
    ui::LaunchOptions lo;
    lo.exe = (dir_ / options_.exe_name).wstring();
    lo.cwd = cwd().wstring();
    lo.env = {{L"FTSIM_SCENARIO", (dir_ / "scenario.scn").wstring()}, {L"FTSIM_TRACE", (dir_ / "trace.txt").wstring()}};
    for (const auto& e : options_.env) lo.env.push_back(e);
    try {
        process_ = ui::Process(lo);
    } catch (const std::exception& e) {
        failure_ = e.what();
        return false;
    }
    constexpr DWORD kWindowWaitMs = 30000;
    window = ui::wait_top_window(process_.pid(), ui::widen(kCaption).c_str(), kWindowWaitMs);
    if (!window) {
        failure_ = std::string("the program (window \"") + kCaption + "\") " + process_.why_no_window(kWindowWaitMs);
        // A dialog shown in place of the main window usually says why, so its text joins the
        // failure.
        if (has_dialog()) {
            auto d = ui::read_dialog(ui::dialogs_of(process_.pid()).front());
            failure_ += "; a dialog is up: \"" + d.caption + "\": " + d.text;
        }
        return false;
    }
    ui::settle(window);

    std::string missing;
    // handles_ runs parallel to kStationControls: the same index means the same control in both. A
    // control not found keeps its null entry, so later indexes do not shift.
    handles_.assign(kStationControlCount, nullptr);
    for (std::size_t i = 0; i < kStationControlCount; ++i) {
        const StationControl& c = kStationControls[i];
        handles_[i] = ui::find_child(window, c.query);
        if (c.member) this->*c.member = handles_[i];
        if (!handles_[i]) missing += std::string(" ") + c.what;
    }
    if (!missing.empty()) failure_ = "controls not found:" + missing;
    return failure_.empty();
}

HWND Station::control(std::string_view name) const {
    const auto row = station_control_row(name);
    return row ? control_at(*row) : nullptr;
}

std::vector<std::string> Station::lines() const { return ui::split_lines(ui::text_a(memo)); }

// The check for no focus comes first; otherwise a null focus would match the null entry of a
// control that was not found.
std::string Station::focus_name() const {
    HWND f = focus();
    if (!f) return "(nothing)";
    for (std::size_t i = 0; i < handles_.size(); ++i)
        if (f == handles_[i]) return kStationControls[i].name;
    if (f == window) return "the window itself";
    return "another window (" + ui::narrow(ui::class_name(f)) + " \"" + ui::text_a(f) + "\")";
}

// Asks the window whether the session may end and takes a refusal to mean that a run is in
// progress. Nothing is ended by asking.
bool Station::in_run() const {
    DWORD_PTR may_end = TRUE;
    // A window that is gone (or did not answer) is in no run; Wine sets the
    // result to 0 then, which alone would read as a refusal.
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, ui::patience(60000), &may_end))
        return false;
    return may_end == FALSE;
}

// Input still queued at the first check may start a run during the round trip, so the state is
// asked once more and the loop starts over if a run is on. The 60000 ms apply to each wait, not to
// the whole call.
bool Station::settle() {
    // While a run waits for a late adapter the station answers what is sent
    // to it, so a round trip alone does not tell that the run has ended.
    for (;;) {
        if (!ui::wait_until([this] { return !in_run(); }, 60000)) return false;
        if (!ui::settle(window, 60000)) return false;
        if (!in_run()) return true;
    }
}

void Station::click(HWND button) {
    // Posted, so that a dialog opened by the handler cannot hold us up; then
    // wait until the window's thread is back in its message loop.
    ui::click_async(button);
    settle();
}

// Unlike click, this does not settle first: the dialog is what is expected, and it may come up
// while the handler is still at work.
std::optional<ui::DialogInfo> Station::click_expect_dialog(HWND button, DWORD timeout_ms) {
    ui::click_async(button);
    return wait_dialog(timeout_ms);
}

std::optional<ui::DialogInfo> Station::wait_dialog(DWORD timeout_ms) {
    HWND d = ui::wait_dialog(process_.pid(), timeout_ms);
    if (!d) return std::nullopt;
    // Let the dialog finish setting itself up before reading it.
    ui::settle(d);
    return ui::read_dialog(d);
}

std::vector<std::string> Station::trace() const {
    auto lines = ui::split_lines(read_file(dir_ / "trace.txt"), false);
    return lines;
}

// Keeps the call names only: "FT_Close (1)" gives "FT_Close". Empty lines and those starting with
// # are skipped, and a line with no blank, tab or bracket is taken whole.
std::vector<std::string> Station::trace_calls() const {
    std::vector<std::string> calls;
    for (const auto& line : trace()) {
        if (line.empty() || line[0] == '#') continue;
        size_t end = line.find_first_of(" (\t");
        calls.push_back(line.substr(0, end));
    }
    return calls;
}

std::vector<fs::path> Station::log_files() const {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(cwd() / "logs", ec)) return files;
    for (const auto& e : fs::directory_iterator(cwd() / "logs", ec)) files.push_back(e.path());
    // Directory order is not defined, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Empty unless there is exactly one log file, so a run that left two reads the same as one that
// left none.
std::string Station::log_content() const {
    auto files = log_files();
    return files.size() == 1 ? read_log(files.front()) : std::string();
}

// A process that has already ended gives its exit code without a click. Otherwise the click is
// posted and the wait is on the process, not on its window.
std::optional<DWORD> Station::close(DWORD timeout_ms) {
    if (!process_.running()) return process_.wait_exit(0);
    ui::click_async(close_btn);
    return process_.wait_exit(timeout_ms);
}

}  // namespace e2e
