// A station that cannot keep its record takes no further adapter: a log line
// lost in whole or in part is reported, the operation in progress goes on,
// and Program stays disabled until an INIT gets its first line through.
#include "driver_failures.h"
#include "expected_texts.h"
#include "log_format.h"
#include "station_fixture.h"

namespace {

using Plan = FakeFileSystem::Plan;
using driver_failures::kListCalls;
using namespace expected_texts;

const std::string kLogPath = "logs\\2024-03-15-14-30-00.log";
const std::string kFirstLine = log_started_line("289");
const std::string kSerial = "VEK65F45B68";  // 2024-03-15 14:30:00 local time
// What an earlier INIT in the same second left in the file.
const std::string kEarlier = kFirstLine + record("FT000000", "VEK65F45B00");

}  // namespace

class LogFailureTest : public StationTest {
protected:
    // Neither Enter in the location box nor any kind of click starts Program.
    void expect_program_refused() {
        const std::size_t line_count = lines().size(), call_count = sim::trace().size();
        form->set_focus(form->LocEdit);
        widgets.press_key(*form, tk::Key::Return);
        program();
        widgets.click_message(*form->BitBtn2);
        EXPECT_EQ(lines().size(), line_count);
        EXPECT_EQ(sim::trace().size(), call_count) << "no driver call";
    }
};

TEST_F(LogFailureTest, InitWhoseFirstLineIsLostLeavesProgramDisabled) {
    // What reaches the file is the first space_left bytes of the line.
    struct Case {
        const char* what;
        std::size_t space_left;
        std::string report;
    } cases[] = {
        {"disk full", 0, log_write_failed(112)},
        {"text cut short", 10, log_write_failed(0)},
        {"line end lost", log_line_size(log_started("289")) - ::kLogLineEnd.size(), log_write_failed(112)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_station();
        files.directories.insert("logs");
        files.files[kLogPath] = kEarlier;
        files.space_left = c.space_left;
        sim::load_scenario_text("device loc=0x121\n");
        init();
        EXPECT_EQ(added_lines(), (std::vector<std::string>{port_found("289"), c.report}));
        EXPECT_FALSE(form->BitBtn2->enabled());
        const std::string& now = files.files[kLogPath];
        ASSERT_EQ(now.size(), kEarlier.size() + c.space_left);
        EXPECT_EQ(now.substr(0, kEarlier.size()), kEarlier) << "the earlier bytes stay as they were";
        if (c.space_left > 0) {
            EXPECT_TRUE(starts_log_line(now.substr(kEarlier.size()), log_started("289"))) << now;
        }
        expect_program_refused();
        EXPECT_EQ(trace_calls(), kListCalls);

        // Room again: the next INIT that gets its line through enables Program.
        files.space_left = SIZE_MAX;
        init();
        EXPECT_TRUE(form->BitBtn2->enabled());
        EXPECT_EQ(last_line(), port_found("289"));
    }
}

TEST_F(LogFailureTest, LineLostInARunIsReportedTheRunGoesOnAndProgramStaysDisabled) {
    struct Case {
        const char* what;
        std::size_t space_after_init;
        std::vector<Plan> plans;  // for the run's writes
        std::vector<std::string> run_lines;
        std::string logged;  // the run's bytes in the file
    } cases[] = {
        {"disk full after the first line", 0, {}, good_run_losing_lines(kSerial, 112, 112), ""},
        {"line end of the new serial number cut short",
         SIZE_MAX,
         {{}, {}, {}, {false, 0, 1}},
         good_run_losing_lines(kSerial, std::nullopt, 0),
         old_sn_line("FT000001") + new_sn(kSerial) + "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_station();
        files.space_left =
            c.space_after_init == SIZE_MAX ? SIZE_MAX : log_line_size(log_started("289")) + c.space_after_init;
        sim::load_scenario_text("device loc=0x121 serial=\"FT000001\"\n");
        init();
        ASSERT_TRUE(form->BitBtn2->enabled());
        files.plans.assign(c.plans.begin(), c.plans.end());
        const std::size_t before = lines().size();
        program();  // a mouse click: the focus is on Program

        std::vector<std::string> all = lines();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.run_lines);
        std::vector<std::string> calls = trace_calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()), driver_failures::kFullRun)
            << "every step still runs";
        EXPECT_EQ(log_content(), kFirstLine + c.logged);
        EXPECT_FALSE(form->BitBtn2->enabled());
        EXPECT_FALSE(tk::headless::HeadlessWidgetSet::native_enabled(*form->BitBtn2)) << "as the screen shows it";
        EXPECT_EQ(form->focused(), form->Memo1) << "the focus leaves Program for where Enter does nothing";
        const std::vector<std::string> shown = lines();
        widgets.press_key(*form, tk::Key::Return);  // the operator's next adapter
        EXPECT_FALSE(widgets.loop_terminated()) << "Enter must not close the station and its report";
        EXPECT_EQ(lines(), shown);
        expect_program_refused();

        files.space_left = SIZE_MAX;
        init();
        EXPECT_TRUE(form->BitBtn2->enabled());
    }
}
