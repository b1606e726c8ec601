// progtool-records.exe's temporary report files under Wine: a name as long
// as a name may be, files a killed run left, a run ended by the console's
// Ctrl-Break.
#include <windows.h>

#include <algorithm>

#include "console_run.h"
#include "e2e_test.h"
#include "expected_texts.h"

namespace e2e {
namespace {

using namespace expected_texts;

class RecordsReportFileE2E : public testing::Test {
protected:
    void SetUp() override {
        if (paths().records_exe.empty()) GTEST_SKIP() << "no progtool-records.exe (E2E_RECORDS)";
        dir_ = fresh_work_dir();
        write_log({log_started_line("289") + old_sn_line("FT000001") + new_sn_line("VEK65F45B68")});
    }
    void write_log(const std::string& bytes) {
        fs::create_directories(dir_ / L"A/logs");
        write_file(dir_ / L"A/logs/2030-03-01-08-00-05.log", bytes);
    }
    ConsoleResult run(const std::wstring& args) {
        return run_console(paths().records_exe.wstring(), args, 60000, dir_.wstring());
    }
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> found;
        for (const auto& e : fs::directory_iterator(dir_)) found.push_back(e.path().filename().wstring());
        std::sort(found.begin(), found.end());
        return found;
    }
    bool holds_temporary_file() const {
        const std::vector<std::wstring> found = names();
        return std::any_of(found.begin(), found.end(), [](const std::wstring& n) {
            return n.size() > 4 && n.compare(n.size() - 4, 4, L".tmp") == 0;
        });
    }

    fs::path dir_;
};

// 250 characters fit in a name; the temporary name must fit too.
TEST_F(RecordsReportFileE2E, AReportNamedWith250CharactersIsWritten) {
    const std::wstring name = std::wstring(246, L'r') + L".csv";
    const ConsoleResult r = run(L"A --csv " + name);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"A", name}));
}

// What a killed run left (a scheduled task's time limit ends it at once) is
// cleared; a file another run holds open is its work in progress.
TEST_F(RecordsReportFileE2E, TemporaryFilesAKilledRunLeftAreClearedAndOneHeldOpenIsKept) {
    for (const wchar_t* name : {L"r.csv.123.tmp", L"r.csv.000000042.tmp", L"r.csv.12a.tmp", L"q.csv.5.tmp"})
        write_file(dir_ / name, "part of a report");
    HANDLE held = CreateFileW((dir_ / L"r.csv.000000007.tmp").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ConsoleResult r = run(L"A --csv r.csv");
    CloseHandle(held);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exit_code, 0u) << r.out;
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"A", L"q.csv.5.tmp", L"r.csv", L"r.csv.000000007.tmp",
                                                  L"r.csv.12a.tmp"}));
}

// Ctrl-Break reaches the run on the console's own thread while it writes;
// the run is held still there, so that it cannot end before the event.
TEST_F(RecordsReportFileE2E, ARunEndedByCtrlBreakRemovesItsTemporaryFile) {
    std::string log = log_started_line("289");
    for (int i = 0; i < 200000; ++i) log += old_sn_line("FT1");
    write_log(log);
    if (!GetConsoleWindow() && !AllocConsole()) GTEST_SKIP() << "no console to send Ctrl-Break through";
    std::wstring command = quoted(paths().records_exe.wstring()) + L" A --csv r.csv";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(paths().records_exe.c_str(), command.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_PROCESS_GROUP, nullptr, dir_.c_str(), &si, &pi));
    for (int i = 0; i < 2000 && !holds_temporary_file(); ++i) Sleep(5);
    SuspendThread(pi.hThread);
    const bool writing = holds_temporary_file();
    EXPECT_TRUE(writing) << "the run ended before it could be interrupted";
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pi.dwProcessId));
    const DWORD waited = WaitForSingleObject(pi.hProcess, 20000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"A"}));
}

}  // namespace
}  // namespace e2e
