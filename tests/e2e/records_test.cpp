// progtool-records, the Windows build, over logs that the real station wrote
// under Wine: two stations at once whose serial numbers collide, a clock set
// back while a station runs (E2E_CLOCK_FILE: the run is under faketime).
#include "console_run.h"
#include "csv_cells.h"
#include "e2e_test.h"
#include "expected_texts.h"
#include "log_format.h"
#include "simulated_line.h"
#include "simulated_line_check.h"
#include "simulated_line_precision.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace e2e {
namespace {

const std::string kAdapter = one_device(0x121, "serial=\"FT000001\" replace_after_programming");

// The new serial numbers in a station's logs, read as the log format reads
// them, not as progtool-records does, with how many adapters got each.
void count_new_serials(const Station& st, std::map<std::string, int>& counts) {
    for (const fs::path& file : st.log_files())
        for (const std::string& text : log_texts(read_file(file)))
            if (text.rfind(expected_texts::kNewSn, 0) == 0) ++counts[text.substr(expected_texts::kNewSn.size(), 11)];
}

std::vector<std::string> report_lines(const std::string& out, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

ConsoleResult run_records(const std::wstring& args, const fs::path& cwd = {}) {
    return run_console(paths().records_exe.wstring(), args, 60000, cwd.wstring());
}

// One log with one adapter programmed, as the station writes it.
fs::path write_station_log(const fs::path& station, const std::string& new_serial) {
    using namespace expected_texts;
    const fs::path log = station / L"logs" / L"2030-03-01-08-00-05.log";
    fs::create_directories(log.parent_path());
    write_file(log, log_started_line("289") + old_sn_line("FT000001") + new_sn_line(new_serial));
    return log;
}

// Through Win32 with the \\?\ prefix: std::filesystem lists a folder past
// MAX_PATH as another folder.
std::vector<std::wstring> entries(const fs::path& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = L"\\\\?\\" + fs::absolute(folder).lexically_normal().wstring() + L"\\*";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// A file, or a folder with all it holds, through Win32 as entries(); false
// when something stays.
bool remove_tree(const fs::path& path) {
    const std::wstring at = L"\\\\?\\" + fs::absolute(path).lexically_normal().wstring();
    const DWORD attributes = GetFileAttributesW(at.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(at.c_str());
    bool removed = true;
    for (const std::wstring& name : entries(path)) removed = remove_tree(path / name) && removed;
    return RemoveDirectoryW(at.c_str()) && removed;
}

std::wstring station_arg(const std::string& name, const Station& st) {
    return L"--station " + quoted(ui::widen(name) + L"=" + st.cwd().wstring()) + L" ";
}

class RecordsE2E : public testing::Test {
protected:
    void SetUp() override {
        if (paths().records_exe.empty()) GTEST_SKIP() << "no progtool-records.exe (E2E_RECORDS)";
    }
};

TEST_F(RecordsE2E, TwoStationsAtOnceReportExactlyTheDuplicatesTheirLogsHold) {
    Station a(kAdapter), b(kAdapter);
    ASSERT_STARTED(a);
    ASSERT_STARTED(b);
    a.init();
    b.init();
    ASSERT_TRUE(a.program_enabled() && b.program_enabled()) << show(a.lines()) << show(b.lines());
    // Both stations program at the same moments, as two operators on a line.
    constexpr int kAdapters = 5;
    for (int i = 0; i < kAdapters; ++i) {
        ui::click_async(a.program_btn);
        ui::click_async(b.program_btn);
        a.settle();
        b.settle();
    }
    EXPECT_EQ(a.close(), std::optional<DWORD>(0));
    EXPECT_EQ(b.close(), std::optional<DWORD>(0));

    std::map<std::string, int> counts;
    count_new_serials(a, counts);
    count_new_serials(b, counts);
    std::set<std::string> expected;
    int programmed = 0;
    for (const auto& [serial, n] : counts) {
        programmed += n;
        if (n > 1) expected.insert(serial);
    }
    ASSERT_EQ(programmed, 2 * kAdapters);
    ASSERT_FALSE(expected.empty()) << "the two stations never shared a second; nothing to find";

    const fs::path csv = a.dir() / "records.csv";
    const ConsoleResult r =
        run_records(station_arg("A", a) + station_arg("B", b) + L"--csv " + quoted(csv.wstring()));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 1u) << r.out;
    std::set<std::string> reported;
    for (const std::string& line : report_lines(r.out, "duplicate serial number "))
        reported.insert(line.substr(std::string("duplicate serial number ").size(), 11));
    EXPECT_EQ(reported, expected) << r.out;
    EXPECT_EQ(report_lines(r.out, "clock set back").size(), 0u) << r.out;
    EXPECT_EQ(report_lines(r.out, "unreadable").size(), 0u) << r.out;
    EXPECT_EQ(report_lines(r.out, "  station A: 5 adapter(s) programmed, 5 run(s) with a new SN (0 programmed again), 0 "
                                  "run(s) without a new SN, 1 log file(s)")
                  .size(),
              1u)
        << r.out;
    // A row for each "Old SN" line.
    EXPECT_EQ(csv_cells::table_of(read_file(csv)).rows.size(), 2u * kAdapters);
}

// A scheduled report runs while the station works: the log it holds open is
// read, and the station goes on writing into it.
TEST_F(RecordsE2E, ReadsTheLogOfARunningStation) {
    Station st(kAdapter);
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled()) << show(st.lines());
    st.click(st.program_btn);
    // An older report at the CSV's path: every log is looked at to tell it
    // from the report, the one the station holds open too.
    const fs::path csv = st.dir() / "records.csv";
    write_file(csv, "older report");
    ConsoleResult r = run_records(station_arg("S1", st) + L"--csv " + quoted(csv.wstring()));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(read_file(csv).rfind("station,", 0), 0u);
    EXPECT_EQ(report_lines(r.out, "  station S1: 1 adapter(s) programmed").size(), 1u) << r.out;
    st.click(st.program_btn);
    EXPECT_EQ(report_lines(st.log_content(), expected_texts::kNewSn).size(), 2u) << st.log_content();
    EXPECT_EQ(st.close(), std::optional<DWORD>(0));
}

// Sets faketime's offset.
void set_clock_offset(const fs::path& clock, const std::string& offset) { replace_file_whole(clock, offset + "\n"); }

// The station's clock goes back a minute between two adapters (a time-server
// correction): the next serial number is earlier than the one before, in the
// same log file.
TEST_F(RecordsE2E, ClockSetBackWhileTheStationRunsIsFound) {
    const char* clock_file = std::getenv("E2E_CLOCK_FILE");
    if (!clock_file) GTEST_SKIP() << "not under faketime (E2E_CLOCK_FILE)";
    const fs::path clock = ui::to_windows_path(ui::widen(clock_file));
    set_clock_offset(clock, "+0");
    Station st(kAdapter);
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled()) << show(st.lines());
    st.click(st.program_btn);
    st.click(st.program_btn);
    set_clock_offset(clock, "-60");
    Sleep(1500);  // faketime reads the file again after a second
    st.click(st.program_btn);
    EXPECT_EQ(st.close(), std::optional<DWORD>(0));
    set_clock_offset(clock, "+0");

    const std::vector<fs::path> logs = st.log_files();
    ASSERT_EQ(logs.size(), 1u);
    const ConsoleResult r = run_records(station_arg("S1", st));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 1u) << r.out;
    ASSERT_EQ(report_lines(r.out, "clock set back on station S1: ").size(), 1u) << r.out;
    // The two adapters in the order they were programmed: the earlier serial number comes second.
    const std::string name = logs[0].filename().string();
    const std::size_t at = r.out.find("clock set back on station S1: ");
    std::istringstream lines(r.out.substr(at));
    std::string headline, before, after;
    std::getline(lines, headline);
    std::getline(lines, before);
    std::getline(lines, after);
    EXPECT_NE(before.find("/" + name + " line 5: new SN VEK"), std::string::npos) << r.out;
    EXPECT_NE(after.find("/" + name + " line 7: new SN VEK"), std::string::npos) << r.out;
    // The simulated adapters come with FT000001, FT000002, ... in turn.
    EXPECT_NE(before.find(", old SN FT000002"), std::string::npos) << r.out;
    EXPECT_NE(after.find(", old SN FT000003"), std::string::npos) << r.out;
}

// Names the system's code page cannot spell reach the program whole, as
// folders, station names and the report's name.
TEST_F(RecordsE2E, NonAsciiNamesOnTheCommandLineAreTakenWhole) {
    const fs::path dir = fresh_work_dir();
    write_station_log(dir / L"Станция-1", "VEK65F45B68");
    write_station_log(dir / L"工位2", "VEK65F45B69");
    const ConsoleResult r = run_records(L"Станция-1 工位2 --csv отчёт.csv", dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(report_lines(r.out, u8"  station Станция-1: 1 adapter(s) programmed").size(), 1u) << r.out;
    EXPECT_EQ(report_lines(r.out, u8"  station 工位2: 1 adapter(s) programmed").size(), 1u) << r.out;
    const csv_cells::Table csv = csv_cells::table_of(read_file(dir / L"отчёт.csv"));
    std::set<std::string> rows;
    for (std::size_t row = 0; row < csv.rows.size(); ++row)
        rows.insert(csv.cell(row, "station") + " " + csv.cell(row, "log_file"));
    EXPECT_EQ(rows, (std::set<std::string>{u8"Станция-1 2030-03-01-08-00-05.log", u8"工位2 2030-03-01-08-00-05.log"}));
}

// The letter case Windows ignores: still the log, still one file, still one
// station.
TEST_F(RecordsE2E, ALogAReportOrAStationInAnotherLetterCaseIsStillTheSame) {
    const fs::path dir = fresh_work_dir();
    const fs::path log = write_station_log(dir / L"A", "VEK65F45B68");
    const std::string log_bytes = read_file(log);
    ConsoleResult r = run_records(L"A --csv a\\LOGS\\2030-03-01-08-00-05.LOG", dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 2u) << r.out;
    EXPECT_NE(r.out.find("a report never replaces a log"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(log), log_bytes);

    r = run_records(L"A --csv r.csv --html R.CSV", dir);
    EXPECT_EQ(r.exit_code, 2u) << r.out;
    EXPECT_NE(r.out.find("are one file"), std::string::npos) << r.out;
    EXPECT_EQ(entries(dir), std::vector<std::wstring>{L"A"});

    r = run_records(L"--station X=A --station Y=a\\LOGS", dir);
    EXPECT_EQ(r.exit_code, 2u) << r.out;
    EXPECT_NE(r.out.find("--station X=A and --station Y=a/LOGS are one logs folder"), std::string::npos) << r.out;
}

// Past MAX_PATH (260 characters), given relative, absolute, or as its logs
// folder; a report written there too.
TEST_F(RecordsE2E, AStationPastThePathLengthLimitIsRead) {
    const fs::path dir = fresh_work_dir();
    const fs::path relative = fs::path(std::wstring(120, L'x')) / std::wstring(120, L'y') / L"station";
    write_station_log(dir / relative, "VEK65F45B68");
    ASSERT_GT((dir / relative / L"logs").wstring().size(), 260u);
    for (const std::wstring& station :
         {relative.wstring(), (dir / relative).wstring(), (dir / relative / L"logs").wstring()}) {
        const ConsoleResult r =
            run_records(quoted(station) + L" --csv " + quoted((dir / relative / L"r.csv").wstring()), dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exit_code, 0u) << r.out;
        EXPECT_EQ(report_lines(r.out, "  station station: 1 adapter(s) programmed").size(), 1u) << r.out;
    }
    EXPECT_EQ(entries(dir / relative), (std::vector<std::wstring>{L"logs", L"r.csv"}));
}

// The report is moved into place over the older one (never left cut, never
// beside it under another name).
TEST_F(RecordsE2E, AnOlderReportIsReplacedWhole) {
    const fs::path dir = fresh_work_dir();
    write_station_log(dir / L"A", "VEK65F45B68");
    write_file(dir / L"r.csv", "older report");
    const ConsoleResult r = run_records(L"A --csv r.csv", dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(read_file(dir / L"r.csv").rfind("station,", 0), 0u);
    EXPECT_EQ(entries(dir), (std::vector<std::wstring>{L"A", L"r.csv"}));
}

// Windows drops a name's trailing dots and spaces when it opens the file, and
// takes a device name (NUL, COM1, aux.csv) for the device and a ':' for a
// stream of another file (X.log::$DATA is X.log's contents): a report's name
// is judged as the file it will be, never as typed.
TEST_F(RecordsE2E, AReportsNameIsJudgedAsWindowsResolvesIt) {
    const fs::path dir = fresh_work_dir();
    const fs::path a_log = write_station_log(dir / L"A", "VEK65F45B68");
    const fs::path b_log = write_station_log(dir / L"B", "VEK65F45B69");
    const std::string a_bytes = read_file(a_log), b_bytes = read_file(b_log);
    struct Case {
        std::wstring args;
        std::string refusal;
    };
    for (const Case& c : std::vector<Case>{
             {L"A --csv B\\logs\\2030-03-01-08-00-05.log.", "a report is never named *.log"},
             {L"A --html \"B/logs/2030-03-01-08-00-05.log \"", "a report is never named *.log"},
             {L"A --csv \"B\\logs\\2030-03-01-08-00-05.log. .\"", "a report is never named *.log"},
             {L"A --csv A\\logs\\2030-03-01-08-00-05.log.", "a report never replaces a log"},
             {L"A --csv pr.csv --html pr.csv.", "--csv pr.csv and --html pr.csv. are one file"},
             {L"A --csv pr.csv --html \"pr.csv \"", "are one file"},
             {L"A --csv B\\logs\\2030-03-01-08-00-05.log::$DATA", "makes it a stream of another file"},
             {L"A --html B\\logs\\2030-03-01-08-00-05.log:page.html", "makes it a stream of another file"},
             {L"A --csv NUL", "it is the device NUL, not a file"},
             {L"A --csv COM1", "it is the device COM1, not a file"},
             {L"A --html aux.html", "it is the device aux, not a file"}}) {
        const ConsoleResult r = run_records(c.args, dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exit_code, 2u) << ui::narrow(c.args) << ": " << r.out;
        EXPECT_NE(r.out.find(c.refusal), std::string::npos) << ui::narrow(c.args) << ": " << r.out;
    }
    EXPECT_EQ(read_file(a_log), a_bytes);
    EXPECT_EQ(read_file(b_log), b_bytes);
    EXPECT_EQ(entries(dir), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(entries(dir / L"B" / L"logs"), std::vector<std::wstring>{L"2030-03-01-08-00-05.log"});
}

// README.txt reads a line's stations on their PCs' shares. Under Wine a share
// \\SERVER\SHARE is the folder dosdevices/unc/SERVER/SHARE of the prefix.
TEST_F(RecordsE2E, AStationOnANetworkShareIsRead) {
    const wchar_t* prefix = _wgetenv(L"WINEPREFIX");
    if (!prefix) GTEST_SKIP() << "no Wine prefix (WINEPREFIX) to hold the share";
    const fs::path share = fs::path(ui::to_windows_path(prefix)) / L"dosdevices" / L"unc" / L"LINE-PC1" / L"Korvane";
    ASSERT_TRUE(remove_tree(share));
    write_station_log(share / L"Station1", "VEK65F45B68");
    for (const wchar_t* station : {L"\\\\LINE-PC1\\Korvane\\Station1", L"//LINE-PC1/Korvane/Station1",
                                        L"\\\\LINE-PC1\\Korvane\\Station1\\logs"}) {
        const ConsoleResult r = run_records(std::wstring(station) + L" --csv \\\\LINE-PC1\\Korvane\\records.csv");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exit_code, 0u) << ui::narrow(station) << ": " << r.out;
        EXPECT_EQ(report_lines(r.out, "  station Station1: 1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed "
                                      "again), 0 run(s) without a new SN, 1 log file(s), folder "
                                      "//LINE-PC1/Korvane/Station1/logs")
                      .size(),
                  1u)
            << r.out;
        EXPECT_EQ(read_file(share / L"records.csv").rfind("station,", 0), 0u);
        fs::remove(share / L"records.csv");
    }
    // Past MAX_PATH on the share, the report beside the logs.
    const std::wstring deep = std::wstring(120, L'x') + L"\\" + std::wstring(120, L'y') + L"\\Station2";
    write_station_log(share / deep, "VEK65F45B69");
    const std::wstring station = L"\\\\LINE-PC1\\Korvane\\" + deep;
    const ConsoleResult r = run_records(station + L" --html " + station + L"\\r.html");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(report_lines(r.out, "  station Station2: 1 adapter(s) programmed").size(), 1u) << r.out;
    EXPECT_EQ(entries(share / deep), (std::vector<std::wstring>{L"logs", L"r.html"}));
    EXPECT_TRUE(remove_tree(share));
}

// /? as Windows users type it, and --help, -h: the usage, exit 0, nothing read.
TEST_F(RecordsE2E, HelpAsWindowsUsersAskForItPrintsTheUsage) {
    const fs::path dir = fresh_work_dir();
    for (const wchar_t* asked : {L"/?", L"--help", L"-h", L"A /?"}) {
        const ConsoleResult r = run_records(asked, dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exit_code, 0u) << r.out;
        EXPECT_EQ(r.out.rfind("usage: progtool-records [--station NAME=FOLDER]", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--help, -h, /?: this text"), std::string::npos) << r.out;
    }
}

// `dir *.log` lists them: Windows' names ignore letter case.
TEST_F(RecordsE2E, LogFilesNamedInAnyLetterCaseAreRead) {
    const fs::path dir = fresh_work_dir();
    const fs::path log = write_station_log(dir / L"A", "VEK65F45B68");
    fs::copy_file(log, log.parent_path() / L"2030-03-01-09-00-00.LOG");
    fs::copy_file(log, log.parent_path() / L"2030-03-01-10-00-00.Log");
    const ConsoleResult r = run_records(L"A", dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 1u) << r.out;
    EXPECT_EQ(report_lines(r.out, "duplicate serial number VEK65F45B68").size(), 1u) << r.out;
    EXPECT_EQ(report_lines(r.out, "  station A: 3 adapter(s) programmed, 3 run(s) with a new SN (0 programmed again), "
                                  "0 run(s) without a new SN, 3 log file(s)")
                  .size(),
              1u)
        << r.out;
}

// The command shown for a line's folder, pasted into cmd.exe as shown.
TEST_F(RecordsE2E, TheCommandShownForALineFolderPastesIntoCmd) {
    const fs::path dir = fresh_work_dir();
    write_station_log(dir / L"line" / L"A", "VEK65F45B68");
    write_station_log(dir / L"line" / L"R&D", "VEK65F45B69");
    write_station_log(dir / L"line" / L"Test (2)", "VEK65F45B70");
    fs::copy_file(paths().records_exe, dir / L"progtool-records.exe");
    ConsoleResult r = run_records(L"line", dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 2u) << r.out;
    const std::vector<std::string> commands = report_lines(r.out, "  progtool-records ");
    ASSERT_EQ(commands.size(), 1u) << r.out;
    EXPECT_EQ(commands[0], "  progtool-records line/A \"line/R&D\" \"line/Test (2)\"");

    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    r = run_console(std::wstring(system) + L"\\cmd.exe", L"/c " + ui::widen(commands[0].substr(2)), 60000,
                    dir.wstring());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(report_lines(r.out, "totals: 3 station(s)").size(), 1u) << r.out;
}

// Logs in the station's format, each case in a line folder of its own: an
// adapter run again is counted once and linked to its earlier serial number,
// and a lookup follows it across stations.
TEST_F(RecordsE2E, AdaptersRunAgainAreCountedOnceLinkedAndLookedUp) {
    using namespace expected_texts;
    const std::string first = "2024-03-15-10-00-00.log";  // INIT 10:00; VEK65F45B68 is 14:30:00 of that day
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> logs;  // station, lines of its log
        std::wstring args;
        DWORD exit_code;
        std::vector<std::string> lines;  // each the start of a line of the output, as often as it is there
    } cases[] = {
        {"Enter pressed twice on one adapter",
         {{"A", {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("VEK65F45B68"),
                 new_sn("VEK65F45B69")}}},
         L"A",
         0,
         {"progtool-records: clean: no findings",
          "programmed again: VEK65F45B68 (station A, A/logs/" + first + " line 3) replaced by VEK65F45B69 (station A, A/logs/" +
              first + " line 5)",
          "totals: 1 station(s), 1 log file(s), 1 adapter(s) programmed, 2 run(s) with a new SN (1 programmed again), 0 "
          "run(s) without a new SN"}},
        {"a run failed after the write, then retried",
         {{"A", {log_started("289"), old_sn("FT000001"), old_sn("VEK65F45B70"), new_sn("VEK65F45B72")}}},
         L"A --csv r.csv",
         0,
         {"written, not verified: VEK65F45B70 by the run at station A, A/logs/" + first +
          " line 2 (no \"New SN\"), read as the old SN at A/logs/" + first + " line 3"}},
        {"programmed on one station, programmed again on another, looked up",
         {{"A", {log_started("289"), old_sn("FT000123"), new_sn("VEK65F45B68")}},
          {"B", {log_started("17"), old_sn("VEK65F45B68"), new_sn("VEK65F45B6F")}}},
         L"A B --serial VEK65F45B6F --serial-file returned.txt",
         0,
         {"VEK65F45B6F: 1 run(s)",
          "  station B, B/logs/" + first + " line 2: old SN VEK65F45B68, new SN VEK65F45B6F (line 3), INIT 2024-03-15 "
          "10:00:00, programmed 2024-03-15 14:30:07",
          "  chain: FT000123 -> VEK65F45B68 -> VEK65F45B6F", "FT000123: 1 run(s)",
          "  chain: FT000123 -> VEK65F45B68 -> VEK65F45B6F"}},
        {"a serial number in no log",
         {{"A", {log_started("289"), old_sn("FT000123"), new_sn("VEK65F45B68")}}},
         L"A --serial FT000123 --serial FT12",
         1,
         {"FT000123: 1 run(s)", "FT12: in no log read"}},
        {"an old serial number of the station's form from before the logs",
         {{"A", {log_started("289"), old_sn("VEK60000000"), new_sn("VEK65F45B68")}}},
         L"A",
         0,
         {"progtool-records: clean: no findings",
          "old SN that no log read gives: VEK60000000 (programmed 2021-01-14 08:25:36), station A, A/logs/" + first +
              " line 2: outside the time span of the station's logs"}},
        {"an old serial number inside the logs' time span that no log gives",
         {{"A", {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("VEK65F45000"),
                 new_sn("VEK65F45B69")}}},
         L"A",
         1,
         {"progtool-records: findings: 1 old serial number that no log read gives",
          "old SN that no log read gives: VEK65F45000 (programmed 2024-03-15 13:41:20), station A, A/logs/" + first +
              " line 4: inside the time span of the station's logs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = fresh_work_dir();
        for (const auto& [station, lines] : c.logs) {
            std::string bytes;
            for (const std::string& line : lines) bytes += log_line(line);
            fs::create_directories(dir / ui::widen(station) / L"logs");
            write_file(dir / ui::widen(station) / L"logs" / ui::widen(first), bytes);
        }
        write_file(dir / L"returned.txt", "FT000123\r\n");
        const ConsoleResult r = run_records(c.args, dir);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        for (const std::string& line : c.lines)
            EXPECT_EQ(report_lines(r.out, line).size(), std::count(c.lines.begin(), c.lines.end(), line))
                << line << "\n" << r.out;
        if (fs::exists(dir / L"r.csv")) {
            // The failed run's row: what it wrote, and the run that found it.
            const csv_cells::Table csv = csv_cells::table_of(read_file(dir / L"r.csv"));
            std::vector<std::string> written;
            for (std::size_t row = 0; row < csv.rows.size(); ++row)
                if (csv.cell(row, "result") == "written, not verified")
                    written.push_back(csv.cell(row, "written_sn") + " " + csv.cell(row, "replaced_by"));
            EXPECT_EQ(written, std::vector<std::string>{"VEK65F45B70 VEK65F45B72"});
        }
    }
}

// A simulated line's logs in station folders under dir; its stations'
// folders as arguments.
std::wstring write_world(const simulated_line::World& world, const fs::path& dir) {
    for (const auto& [where, bytes] : world.logs) {
        const fs::path logs = dir / ui::widen(world.stations[static_cast<std::size_t>(where.first)]) / L"logs";
        fs::create_directories(logs);
        write_file(logs / ui::widen(where.second), bytes);
    }
    std::wstring stations;
    for (const std::string& station : world.stations) stations += ui::widen(station) + L" ";
    return stations;
}

// Every serial number an adapter of the line carried, as one returned batch.
ConsoleResult look_up_every_serial(const simulated_line::World& world, const fs::path& dir, const std::wstring& stations) {
    std::string listed;
    for (const std::string& serial : simulated_line::serials_carried(world)) listed += serial + "\r\n";
    write_file(dir / L"all.txt", listed);
    return run_records(stations + L"--serial-file all.txt", dir);
}

// A simulated line whose every adapter is known (smaller than the unit
// step's): the Windows build's totals, lines and the lookup of every serial
// number an adapter carried, as one returned batch, tell its truth.
TEST_F(RecordsE2E, ASimulatedLinesRecordAndLookupTellItsTruth) {
    using namespace simulated_line;
    const World world = make_world(Options{7, 3, 30, 5, 15});
    const fs::path dir = fresh_work_dir();
    const std::wstring stations = write_world(world, dir);
    ASSERT_GT(world.written.size(), 5u);
    ASSERT_GT(world.again.size(), 5u);

    ConsoleResult r = run_records(stations, dir);
    ASSERT_TRUE(r.finished);
    std::string wrong;
    for (const std::string& w : compare_summary(world, r.out)) wrong += w + "\n";
    EXPECT_EQ(wrong, "") << world.adapters_programmed() << " adapters";

    r = look_up_every_serial(world, dir, stations);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u);
    wrong.clear();
    for (const std::string& w : compare_lookup(world, r.out)) wrong += w + "\n";
    EXPECT_EQ(wrong, "");
}

// How many serial numbers the dense line's case looks up alone: 20, or
// E2E_DENSE_LOOKUPS_ALONE. The emulated machine asks for fewer: there each
// lookup's process start takes seconds, and the first few show the same.
int dense_lookups_alone() {
    const char* asked = std::getenv("E2E_DENSE_LOOKUPS_ALONE");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 20;
}

// A small dense simulated line (10 stations, 1-3 s between runs, every kind
// of the dense line, two programs in one folder), judged as the unit step
// judges it: the summary, the findings, the CSV, what the logs decide told
// without doubt, the same account with the stations in the other order, one
// batch lookup of every serial number, and a few serial numbers of adapters
// run more than once alone, the same as in the batch.
TEST_F(RecordsE2E, ADenseSimulatedLinesRecordAndLookupTellWhatItsLogsTell) {
    using namespace simulated_line;
    Options options = dense_line(5, 10, 1, 200);
    options.two_programs_in_one_folder = true;
    const World world = make_world(options);
    const fs::path dir = fresh_work_dir();
    const std::wstring stations = write_world(world, dir);
    ASSERT_GT(world.written.size(), 10u);
    ASSERT_GT(world.again.size(), 10u);
    auto joined = [](const std::vector<std::string>& wrong) {
        std::string text;
        for (std::size_t i = 0; i < wrong.size() && i < 12; ++i) text += wrong[i] + "\n";
        return text;
    };

    ConsoleResult r = run_records(stations + L"--csv r.csv", dir);
    ASSERT_TRUE(r.finished);
    const std::string summary = r.out;
    EXPECT_EQ(joined(compare_summary(world, summary)), "") << world.adapters_programmed() << " adapters";
    EXPECT_EQ(joined(compare_findings(world, summary)), "");
    EXPECT_EQ(joined(compare_csv(world, read_file(dir / L"r.csv"), summary)), "");
    EXPECT_EQ(joined(compare_precision(world, summary).wrong), "");
    std::wstring reversed;
    for (auto s = world.stations.rbegin(); s != world.stations.rend(); ++s) reversed += ui::widen(*s) + L" ";
    r = run_records(reversed, dir);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(joined(compare_accounts(summary, r.out)), "") << "the stations in the other order";

    r = look_up_every_serial(world, dir, stations);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u);
    const std::string batch = r.out;
    EXPECT_EQ(joined(compare_lookup(world, batch)), "");
    std::vector<std::string> wrong;
    int alone = 0;
    for (const Adapter& a : world.adapters) {
        if (a.steps.size() < 2) continue;
        if (++alone > dense_lookups_alone()) break;
        r = run_records(stations + L"--serial " + ui::widen(a.factory), dir);
        ASSERT_TRUE(r.finished);
        for (const std::string& w : compare_lookup(world, r.out)) wrong.push_back(w);
        for (const std::string& w : compare_alone(batch, r.out)) wrong.push_back(w);
    }
    EXPECT_EQ(joined(wrong), "");
}

}  // namespace
}  // namespace e2e
