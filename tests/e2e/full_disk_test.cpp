// The log on a full disk: a line lost in whole or in part is reported, the
// operation in progress goes on, Program stays disabled until an INIT gets its
// first line through, and what the file held before stays as it was.
//
// The disk is a small file system of its own (E2E_FULL_DISK; the runner
// mounts a tmpfs when it runs as root), the station's current directory. Its
// allocation unit is a page: a file takes bytes up to the end of its last
// page, and not one byte more once the disk is full.
#include "console_run.h"
#include "driver_failures.h"
#include "e2e_test.h"
#include "expected_texts.h"
#include "log_format.h"
#include "station_controls.h"

#include <cstdio>
#include <map>

namespace e2e {
namespace {

using namespace expected_texts;
using driver_failures::kFullRun;
using driver_failures::kListCalls;

constexpr size_t kPage = 4096;
// INIT's line as an earlier INIT left it in a file, and the bytes the station
// writes for it.
const std::string kFirstLine = log_started_line("289");
const size_t kFirstLineWritten = log_line_size(log_started("289"));

// What the station added when the disk had room for INIT's line and five
// bytes more: that line, then the first five bytes of the run's "Old SN" line.
bool init_line_then_five_bytes(const std::string& added) {
    return added.size() == kFirstLineWritten + 5 &&
           log_texts(added.substr(0, kFirstLineWritten)) == std::vector<std::string>{log_started("289")} &&
           starts_log_line(added.substr(kFirstLineWritten), old_sn("FT000001"));
}

// The log file name of the local time `seconds` from now.
std::string log_name_in(int seconds) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    FILETIME ft;
    SystemTimeToFileTime(&t, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    u.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    FileTimeToSystemTime(&ft, &t);
    char name[32];
    std::snprintf(name, sizeof name, "%04u-%02u-%02u-%02u-%02u-%02u.log", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return name;
}

class FullDisk : public testing::Test {
protected:
    void SetUp() override {
        root_ = paths().full_disk;
        if (root_.empty())
            GTEST_SKIP() << "no file system to fill (E2E_FULL_DISK); the CTest session mounts a small tmpfs when "
                            "it runs as root";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_, ec)) fs::remove_all(e.path(), ec);
        ASSERT_FALSE(ec) << ec.message();
        fs::create_directories(root_ / "logs");
    }

    std::unique_ptr<Station> start(const std::string& scenario) {
        StationOptions o;
        o.scenario = scenario;
        o.cwd = root_;
        return std::make_unique<Station>(o);
    }

    // Log files of earlier INITs for every second from now on for a while,
    // each holding `content`: INIT, which appends to the file of its second,
    // meets one of them.
    void earlier_logs(const std::string& content) {
        for (int s = 0; s < 30; ++s) {
            fs::path p = root_ / "logs" / log_name_in(s);
            write_file(p, content);
            earlier_[p] = content;
        }
    }

    // Takes every byte the file system has left.
    void fill() {
        HANDLE h = CreateFileW((root_ / "filler").wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string page(kPage, 'x');
        DWORD written = 0;
        while (WriteFile(h, page.data(), DWORD(page.size()), &written, nullptr) && written == page.size()) {
        }
        const DWORD error = GetLastError();
        CloseHandle(h);
        ASSERT_EQ(error, DWORD(ERROR_DISK_FULL)) << "the file system did not run full";
    }

    // Ends the station (it holds its log against other writers) and returns what
    // was added to the one earlier file INIT appended to, after checking that
    // it and every other earlier file still start with their earlier bytes
    // and that INIT made no file of its own.
    std::string added_to_earlier(Station& st) {
        EXPECT_EQ(st.close(), std::optional<DWORD>(0));
        std::string added;
        int changed = 0;
        for (const auto& [path, content] : earlier_) {
            const std::string now = read_file(path);
            EXPECT_TRUE(now.size() >= content.size() && now.compare(0, content.size(), content) == 0)
                << path.filename() << ": the earlier bytes changed";
            if (now.size() <= content.size()) continue;
            added = now.substr(content.size());
            ++changed;
        }
        EXPECT_LE(changed, 1);
        EXPECT_EQ(st.log_files().size(), earlier_.size()) << "INIT came later than the earlier files reach";
        return added;
    }

    fs::path root_;
    std::map<fs::path, std::string> earlier_;
};

TEST_F(FullDisk, InitWhoseFirstLineIsLostLeavesProgramDisabledAndEnterDoesNothing) {
    auto st = start(one_device(0x121));
    ASSERT_STARTED(*st);
    earlier_logs(filled_log(kFirstLine, kPage).bytes);  // a full page: the first line needs a new one
    fill();
    st->init();
    EXPECT_EQ(added_lines(st->lines()), (std::vector<std::string>{port_found("289"), log_write_failed(112)}))
        << show(st->lines());
    EXPECT_FALSE(st->program_enabled());

    // Enter in the location box, where it starts an enabled Program.
    ASSERT_TRUE(tab_to(*st, "LocEdit", {"Program"}));
    ASSERT_EQ(st->focus(), st->loc_edit) << "focus on " << st->focus_name();
    const std::vector<std::string> lines = st->lines();
    st->key(VK_RETURN);
    EXPECT_EQ(st->lines(), lines) << show(st->lines());
    EXPECT_EQ(st->trace_calls(), kListCalls);
    EXPECT_FALSE(st->has_dialog());

    // Room again: an INIT that writes its first line enables Program. Its
    // line is all that the two INITs added to the earlier bytes.
    fs::remove(root_ / "filler");
    st->init();
    EXPECT_TRUE(st->program_enabled()) << show(st->lines());
    EXPECT_EQ(log_as_texts(added_to_earlier(*st)), kFirstLine);
}

TEST_F(FullDisk, LineLostInARunIsReportedAndProgramIsDisabledAfterTheRun) {
    auto st = start(one_device(0x121, "serial=\"FT000001\""));
    ASSERT_STARTED(*st);
    // Room for the first line and five bytes more.
    earlier_logs(filled_log(kFirstLine, kPage - kFirstLineWritten - 5).bytes);
    fill();
    st->init();
    ASSERT_TRUE(st->program_enabled()) << show(st->lines());
    st->click(st->program_btn);

    std::vector<std::string> run = added_lines(st->lines());
    ASSERT_EQ(run.size(), 9u) << show(st->lines());
    const std::string sn = text_after(kSerialShown, run[4]);
    EXPECT_EQ(serial_value(sn) >= 0, true) << show(run);
    EXPECT_EQ(run, concat({port_found("289")}, good_run_losing_lines(sn, 0, 112, text_after(kElapsed, run[7]))))
        << "the old serial number cut short, the new one lost" << show(st->lines());
    std::vector<std::string> calls = kListCalls;
    calls.insert(calls.end(), kFullRun.begin(), kFullRun.end());
    EXPECT_EQ(st->trace_calls(), calls) << "the run goes on to its end";
    EXPECT_FALSE(st->program_enabled());
    EXPECT_EQ(st->focus(), st->memo) << "the focus leaves Program for the message list, not " << st->focus_name();

    // The operator's next Enter leaves the station and its report as they are.
    const std::vector<std::string> shown = st->lines();
    st->key(VK_RETURN);
    EXPECT_TRUE(st->process().running()) << "Enter closed the station";
    EXPECT_EQ(st->lines(), shown);

    // Neither Enter in the box nor another click programs the next adapter.
    ASSERT_TRUE(tab_to(*st, "LocEdit", {"Program"}));
    ASSERT_EQ(st->focus(), st->loc_edit) << "focus on " << st->focus_name();
    st->key(VK_RETURN);
    st->click(st->program_btn);
    EXPECT_EQ(st->trace_calls(), calls);
    EXPECT_EQ(added_lines(st->lines()).size(), 9u) << show(st->lines());
    const std::string added = added_to_earlier(*st);
    EXPECT_TRUE(init_line_then_five_bytes(added)) << "the five bytes left: " << added;
}

// The line cut short on the full disk shows in the line's production record:
// progtool-records names the file and the line.
TEST_F(FullDisk, LineLostToTheFullDiskIsAFindingOfTheRecordsReport) {
    if (paths().records_exe.empty()) GTEST_SKIP() << "no progtool-records.exe (E2E_RECORDS)";
    auto st = start(one_device(0x121, "serial=\"FT000001\""));
    ASSERT_STARTED(*st);
    // Whole lines of earlier runs, leaving room for the first line and five bytes more.
    const size_t size = kPage - kFirstLineWritten - 5;
    const FilledLog earlier = filled_log(kFirstLine, size);
    ASSERT_EQ(earlier.bytes.size(), size);
    earlier_logs(earlier.bytes);
    fill();
    st->init();
    ASSERT_TRUE(st->program_enabled()) << show(st->lines());
    st->click(st->program_btn);
    const std::string added = added_to_earlier(*st);
    ASSERT_TRUE(init_line_then_five_bytes(added)) << "the five bytes left: " << added;

    const ConsoleResult r = run_console(paths().records_exe.wstring(), quoted(root_.wstring()));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 1u) << r.out;
    // The earlier lines, INIT's first line, then the one cut short.
    const std::string cut = " line " + std::to_string(earlier.lines + 2) +
                            ": the file ends inside this line (no CR LF): cut short or still being written";
    EXPECT_NE(r.out.find(cut), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("findings: 1 unreadable line in 1 file\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace e2e
