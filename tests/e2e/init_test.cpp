// INIT: finding the programming port, the lines it reports, the location box,
// the Program button and the log file it opens.
#include "e2e_test.h"
#include "expected_texts.h"

#include <regex>

namespace e2e {
namespace {

using namespace expected_texts;

// One row of the table below. The last two fields differ only when the location's top bit is set:
// 0x80000121 is -2147483359 as a signed 32-bit number and 2147483937 as an unsigned one, 2^32
// apart. Below that bit both texts are the same, such as 289 for 0x121.
struct FoundCase {
    const char* name;
    const char* scenario_file;  // shipped with the simulator
    const char* shown_location;  // the list shows it signed
    const char* loc_text;        // the box and the log show it unsigned
};

class InitFinds : public testing::TestWithParam<FoundCase> {};

TEST_P(InitFinds, FirstFtxDeviceReportedInListBoxAndLog) {
    const FoundCase& c = GetParam();
    std::string scenario = read_file(paths().scenarios / c.scenario_file);
    // Stops on an empty scenario, so that a missing file is named as the cause and does not turn
    // up later as a port that was not found.
    ASSERT_FALSE(scenario.empty()) << "scenario " << c.scenario_file << " missing in " << paths().scenarios;
    Station st(scenario);
    ASSERT_STARTED(st);
    st.init();
    // The streamed text is evaluated only when the assertion fails, so front() is reached only
    // once has_dialog() has reported a dialog.
    ASSERT_FALSE(st.has_dialog()) << ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text;
    EXPECT_EQ(added_lines(st.lines()), std::vector<std::string>{port_found(c.shown_location)}) << show(st.lines());
    EXPECT_EQ(st.loc_text(), c.loc_text);
    EXPECT_TRUE(st.program_enabled());
    // The station is ended before its log is compared, so the comparison also covers anything
    // written on the way out: INIT's line must be the whole content.
    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line(c.loc_text));
}

INSTANTIATE_TEST_SUITE_P(
    , InitFinds,
    testing::Values(FoundCase{"OneAdapter", "demo.scn", "289", "289"},
                    FoundCase{"FirstOfTwo", "two_ftx.scn", "289", "289"},
                    FoundCase{"OtherTypeSkipped", "other_type_first.scn", "289", "289"},
                    FoundCase{"TopBitSetShownNegativeInList", "high_location.scn", "-2147483359", "2147483937"}),
    [](const testing::TestParamInfo<FoundCase>& i) { return std::string(i.param.name); });

// Each case gets a station of its own, so the box, the button and the logs folder are seen after a
// first INIT and not after an earlier success.
TEST(Init, WithoutAnFtxDeviceSaysSoAndLeavesProgramDisabled) {
    const std::pair<const char*, std::string> kCases[] = {
        {"nothing attached", read_file(paths().scenarios / "none.scn")},
        {"an FT232R only", read_file(paths().scenarios / "not_ftx_at_loc.scn")},
        // A library that claims more entries than it wrote: the scan must stay
        // within the list it has.
        {"an FT232R and a list count 1000 too high", "device loc=0x111 type=5\nlist_over_report 1000\n"},
    };
    // The binding has to stay a reference: the check at the end of the loop recognises the first
    // row by the address of its name, which a copy would not share.
    for (const auto& [name, scenario] : kCases) {
        SCOPED_TRACE(name);
        Station st(scenario);
        ASSERT_STARTED(st);
        st.init();
        ASSERT_TRUE(st.process().running()) << "the program died during INIT";
        EXPECT_FALSE(st.has_dialog());
        EXPECT_EQ(added_lines(st.lines()), kPortNotFound) << show(st.lines());
        // A first INIT without a port shows 0 here, whereas one that fails after a good INIT keeps
        // the location found before, as a later test checks.
        EXPECT_EQ(st.loc_text(), "0");
        EXPECT_FALSE(st.program_enabled());
        EXPECT_TRUE(st.log_files().empty()) << "no log file without a port";
        // The whole trace is compared, so an attempt to open a device after a fruitless scan would
        // fail here too.
        EXPECT_EQ(st.trace_calls(), (std::vector<std::string>{"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList"}));
        // With nothing counted the list call is still made, for no entries.
        if (&name == &kCases[0].first) {
            EXPECT_EQ(trace_field(trace_lines_of(st, "FT_GetDeviceInfoList").at(0), "count"), "0") << show(st.trace());
        }
    }
}

TEST(Init, TwiceClosesTheFirstLogAndEachReportsItsPort) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    st.init();
    auto first = st.log_files();
    ASSERT_EQ(first.size(), 1u);
    // open_error() asks for write access while sharing everything itself, so a sharing violation
    // can only come from the way the station holds the file.
    EXPECT_EQ(open_error(first[0]), DWORD(ERROR_SHARING_VIOLATION)) << "the open log is held against other writers";
    Sleep(1100);  // another second, another file name
    st.init();
    auto both = st.log_files();
    ASSERT_EQ(both.size(), 2u);
    // Index 0 is taken as the older log and index 1 as the newer one; names that start with the
    // year and end with the second sort by time.
    EXPECT_EQ(open_error(first[0]), 0u) << "the second INIT closes the first log file";
    EXPECT_EQ(read_log(first[0]), log_started_line("289"));
    EXPECT_EQ(open_error(both[1]), DWORD(ERROR_SHARING_VIOLATION));
    std::vector<std::string> found(2, port_found("289"));
    EXPECT_EQ(added_lines(st.lines()), found) << show(st.lines());
    EXPECT_TRUE(st.program_enabled());
}

// An existing log is never emptied: the second INIT's first line follows the first's.
TEST(Init, WithinTheSameSecondAppendsToTheSameFile) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    // Two clicks back to back; they may straddle a second boundary, so try a
    // few times until both fell into the same second.
    int inits = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SYSTEMTIME t;
        GetLocalTime(&t);
        // Leaves about 400 ms or more of one second for both clicks. At 700 ms, for example, it
        // sleeps 320 ms and starts some 20 ms into the next second.
        if (t.wMilliseconds > 600) Sleep(1000 - t.wMilliseconds + 20);
        size_t before = st.log_files().size();
        st.init();
        st.init();
        inits += 2;
        // Two INITs that add a single file have shared it; two new files mean that the second
        // changed between them, and the next attempt follows.
        if (st.log_files().size() == before + 1) break;
    }
    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    // All the INITs write the same text, so the joined contents depend neither on the order of the
    // files nor on how the lines are spread over them. A single lost line makes the result too
    // short.
    std::string all;
    for (const auto& f : st.log_files()) all += read_log(f);
    std::string expected;
    for (int i = 0; i < inits; ++i) expected += log_started_line("289");
    EXPECT_EQ(all, expected) << "every INIT's line kept, none emptied away";
    // The total above would also be right if every INIT had a file of its own, so at least one
    // file must hold exactly two lines.
    bool shared = false;
    for (const auto& f : st.log_files())
        shared = shared || read_log(f) == log_started_line("289") + log_started_line("289");
    EXPECT_TRUE(shared) << "both INITs of one second write to the same file";
}

TEST(Init, AfterAFailedInitProgramIsDisabledTheLogClosedAndTheBoxKept) {
    // The second count finds nothing: the adapter was pulled.
    Station st(one_device(0x121) + "fail FT_CreateDeviceInfoList status=2 call=2 count=0\n");
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    auto d = st.click_expect_dialog(st.init_btn);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->text, "FT_CreateDeviceInfoList - Device not found...");
    // INIT waits in the dialog; after OK it goes on to report that no port was found. Hence the
    // wait for the dialog to go and settle() before the list is read.
    ui::dialog_command(d->hwnd, IDOK);
    ASSERT_TRUE(ui::wait_gone(d->hwnd, 5000));
    st.settle();
    EXPECT_EQ(added_lines(st.lines()), concat({port_found("289")}, kPortNotFound)) << show(st.lines());
    EXPECT_FALSE(st.program_enabled());
    EXPECT_EQ(st.loc_text(), "289");
    auto files = st.log_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(open_error(files[0]), 0u) << "the log file must be closed by the failed INIT";
}

TEST(Init, LogFileNamedByLocalTimeInLogsFolderNextToEarlierFiles) {
    StationOptions o;
    o.scenario = one_device(0x121);
    // The station's folder exists once the object is built, but the program runs only from
    // launch() on, which leaves time to prepare the logs folder.
    o.start = false;
    Station st(o);
    // A folder from an earlier day stays as it is.
    fs::create_directories(st.dir() / "logs");
    write_file(st.dir() / "logs" / "2001-02-03-04-05-06.log", "earlier\r\n");
    ASSERT_TRUE(st.launch()) << st.failure();
    long long before = local_seconds();
    st.init();
    long long after = local_seconds();
    auto files = st.log_files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(read_file(files[0]), "earlier\r\n");
    std::string name = files[1].filename().string();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"((\d{4})-(\d\d)-(\d\d)-(\d\d)-(\d\d)-(\d\d)\.log)"))) << name;
    // Zeroed because the file name gives no milliseconds, and SystemTimeToFileTime rejects a field
    // that is out of range.
    SYSTEMTIME t{};
    t.wYear = WORD(std::stoi(m[1]));
    t.wMonth = WORD(std::stoi(m[2]));
    t.wDay = WORD(std::stoi(m[3]));
    t.wHour = WORD(std::stoi(m[4]));
    t.wMinute = WORD(std::stoi(m[5]));
    t.wSecond = WORD(std::stoi(m[6]));
    long long stamp = seconds_count(t);
    // The name must fall between the two clock readings, with one second of slack at the lower
    // end: with readings of 100 and 101, stamps from 99 to 101 pass.
    EXPECT_GE(stamp, before - 1) << name;
    EXPECT_LE(stamp, after) << name;
}

// Each test starts with INIT held up in its error dialog, because a plain file occupies the name
// of the logs folder. A fatal failure in SetUp skips the test body, so the tests use the dialog
// without checking it again.
class LogsIsAFile : public testing::Test {
protected:
    void SetUp() override {
        StationOptions o;
        o.scenario = one_device(0x121);
        o.start = false;
        st = std::make_unique<Station>(o);
        write_file(st->dir() / "logs", "in the way");
        ASSERT_TRUE(st->launch()) << st->failure();
        dialog = st->click_expect_dialog(st->init_btn);
        ASSERT_TRUE(dialog) << "no error dialog; lines:" << show(st->lines());
    }
    std::unique_ptr<Station> st;
    std::optional<ui::DialogInfo> dialog;
};

TEST_F(LogsIsAFile, ShowsTheStandardErrorDialog) {
    EXPECT_EQ(dialog->caption, "progtool");
    std::smatch m;
    // The raw part matches one backslash after "logs" and any time stamp; the ordinary literal
    // that follows turns \r\n into real line ends.
    std::regex expected(R"(Unable to create file "logs\\\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.log"\.)"
                        "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.");
    EXPECT_TRUE(std::regex_match(dialog->text, m, expected)) << "dialog text: [" << dialog->text << "]";
    std::vector<std::string> buttons = dialog->buttons;
    EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Cancel"}));
}

TEST_F(LogsIsAFile, OkKeepsTheFoundLineAndLeavesProgramDisabled) {
    ASSERT_TRUE(ui::press_dialog_button(dialog->hwnd, "OK"));
    ASSERT_TRUE(ui::wait_gone(dialog->hwnd, 5000));
    st->settle();
    EXPECT_TRUE(st->process().running());
    EXPECT_FALSE(st->has_dialog());
    // The found line is in the list although the log could not be created, so Program's state, not
    // this line, tells whether INIT succeeded.
    EXPECT_EQ(added_lines(st->lines()), std::vector<std::string>{port_found("289")});
    EXPECT_EQ(st->loc_text(), "289");
    EXPECT_FALSE(st->program_enabled());
    EXPECT_EQ(read_file(st->dir() / "logs"), "in the way");

    // With the obstacle gone the next INIT succeeds.
    fs::remove(st->dir() / "logs");
    st->init();
    EXPECT_FALSE(st->has_dialog());
    EXPECT_TRUE(st->program_enabled());
    EXPECT_EQ(st->log_files().size(), 1u);
}

TEST_F(LogsIsAFile, CancelEndsTheProgramWithExitCodeZero) {
    ASSERT_TRUE(ui::press_dialog_button(dialog->hwnd, "Cancel"));
    // An empty result, meaning the process still runs after ten seconds, fails this comparison
    // just as another exit code does.
    EXPECT_EQ(st->process().wait_exit(10000), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace e2e
