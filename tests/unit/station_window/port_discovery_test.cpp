// INIT: port discovery and the log file it starts.
#include "station_fixture.h"

#include "d2xx.h"
#include "expected_texts.h"

namespace {
using namespace expected_texts;
// The name is the fixture's start time, 2024-03-15 14:30:00, so a new start time in SetUp changes
// this path and the dialog text in the last test.
const std::string kLogPath = "logs\\2024-03-15-14-30-00.log";
}  // namespace

using PortDiscoveryTest = StationTest;

TEST_F(PortDiscoveryTest, FindsTheFirstFtxDeviceInListOrder) {
    struct Case {
        const char* scenario;
        // The list shows the 32-bit location as signed, the box and the log as unsigned:
        // 0x80000121 is 2147483937, and less 4294967296 it is -2147483359.
        const char* shown_location;  // signed in the list
        const char* location;
    } cases[] = {
        {"device loc=0x121\n", "289", "289"},
        {"device loc=0x121\ndevice loc=0x131\n", "289", "289"},
        {"device loc=0x111 type=5\ndevice loc=0x131\n", "305", "305"},
        {"device loc=0x80000121\n", "-2147483359", "2147483937"},
        {"device loc=0xFFFFFFFF\n", "-1", "4294967295"},
    };
    for (const Case& c : cases) {
        // A new station per case keeps the earlier case's lines and log out of the exact
        // comparisons below.
        fresh_station();
        sim::load_scenario_text(c.scenario);
        init();
        EXPECT_EQ(added_lines(), std::vector<std::string>{port_found(c.shown_location)}) << c.scenario;
        EXPECT_EQ(form->LocEdit->text(), c.location);
        EXPECT_TRUE(form->BitBtn2->enabled());
        EXPECT_EQ(files.files.count(kLogPath), 1u);
        EXPECT_EQ(log_content(), log_started_line(c.location));
    }
}

TEST_F(PortDiscoveryTest, NoFtxDeviceSaysSoAndLeavesProgramDisabled) {
    // A successful INIT comes first, so that Program is enabled, a log is open and the box holds
    // 289; otherwise the checks in the loop would hold from the start.
    sim::load_scenario_text("device loc=0x121\n");
    init();
    ASSERT_TRUE(form->BitBtn2->enabled());
    for (const char* scenario : {"", "device loc=0x111 type=5\n"}) {
        sim::load_scenario_text(scenario);
        init();
        std::vector<std::string> added = added_lines();
        // The window lives through both scenarios and its list keeps growing, so just the two
        // newest lines are compared.
        EXPECT_EQ(std::vector<std::string>(added.end() - 2, added.end()), kPortNotFound);
        EXPECT_FALSE(form->BitBtn2->enabled());
        EXPECT_EQ(LogStream, nullptr) << "the earlier log file is closed";
        EXPECT_EQ(form->LocEdit->text(), "289") << "the box keeps the last port found";
    }
}

TEST_F(PortDiscoveryTest, ListFailureIsReportedAndInitGoesOnWithWhatTheListHolds) {
    // With call=1 the fault hits the first listing alone, which lets the second INIT below find
    // the same device.
    sim::load_scenario_text("device loc=0x121\nfail FT_CreateDeviceInfoList status=4 call=1\n");
    init();
    ASSERT_EQ(widgets.dialogs().size(), 1u);
    EXPECT_EQ(widgets.dialogs()[0].text, "FT_CreateDeviceInfoList - General IO error...");
    EXPECT_EQ(added_lines(), kPortNotFound);
    init();
    EXPECT_EQ(added_lines().back(), port_found("289"));
}

// Nothing moves the clock between the two clicks, so both ask for the same path. The fake file
// system keeps the content of a file it opens again, and log_content also fails if a second file
// appears.
TEST_F(PortDiscoveryTest, SecondInitInTheSameSecondAppendsToTheSameLog) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    init();
    EXPECT_EQ(added_lines(), (std::vector<std::string>{port_found("289"), port_found("289")}));
    EXPECT_EQ(log_content(), log_started_line("289") + log_started_line("289"));
}

TEST_F(PortDiscoveryTest, LogThatCannotBeCreatedKeepsFoundLineAndProgramDisabled) {
    // With this flag the directory "logs" is never registered, so opening a file below it returns
    // null.
    files.logs_is_a_file = true;
    sim::load_scenario_text("device loc=0x121\n");
    widgets.answer_dialogs({tk::mrOk});
    init();
    ASSERT_EQ(widgets.dialogs().size(), 1u);
    EXPECT_EQ(widgets.dialogs()[0].text,
              "Unable to create file \"logs\\2024-03-15-14-30-00.log\".\r\n\r\n"
              "Press OK to ignore and risk data corruption.\r\n"
              "Press Cancel to kill the program.");
    // The port line and the box are filled in even though the log fails; Program alone stays off,
    // as it would have no log to write to.
    EXPECT_EQ(added_lines(), std::vector<std::string>{port_found("289")});
    EXPECT_EQ(form->LocEdit->text(), "289");
    EXPECT_FALSE(form->BitBtn2->enabled());
    EXPECT_EQ(LogStream, nullptr);
}
