// progtool-records.exe's temporary report files under Wine: a name as long
// as a name may be, and files a killed run left (records_interrupt.sh: a run
// ended by Ctrl-C).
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
        fs::create_directories(dir_ / L"A/logs");
        write_file(dir_ / L"A/logs/2030-03-01-08-00-05.log",
                   log_started_line("289") + old_sn_line("FT000001") + new_sn_line("VEK65F45B68"));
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

}  // namespace
}  // namespace e2e
