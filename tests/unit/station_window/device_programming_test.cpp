// Program: writing, power-cycling and verifying one adapter.
#include "station_fixture.h"

#include <cstring>

#include "driver_failures.h"
#include "eeprom_template.h"
#include "expected_texts.h"

namespace {

const std::string kSerial = "VEK65F45B68";  // 2024-03-15 14:30:00 local time
using namespace expected_texts;
using driver_failures::kFullRun;
const std::string kLogStart = log_started_line("289");

}  // namespace

class ProgramTest : public StationTest {
protected:
    // INIT on the given adapters, then one Program run; returns the calls of that run.
    std::vector<std::string> init_and_program(const std::string& scenario) {
        sim::load_scenario_text(scenario);
        init();
        lines_before = lines().size();
        std::size_t calls_before = sim::trace().size();
        program();
        std::vector<std::string> calls = trace_calls();
        return {calls.begin() + static_cast<long>(calls_before), calls.end()};
    }
    std::vector<std::string> run_lines() const {
        std::vector<std::string> all = lines();
        return {all.begin() + static_cast<long>(lines_before), all.end()};
    }
    std::size_t lines_before = 0;
};

TEST_F(ProgramTest, SuccessfulRunWritesVerifiesReportsAndLogs) {
    std::vector<std::string> calls = init_and_program(driver_failures::kAdapter);
    EXPECT_EQ(calls, kFullRun);
    EXPECT_EQ(run_lines(), good_run(kSerial));
    EXPECT_EQ(log_content(), kLogStart + record("FT000001", kSerial));
    EXPECT_EQ(fake_clock::sleeps(), std::vector<unsigned>{2000});

    auto device = sim::device_at(0x121);
    ASSERT_TRUE(device);
    FT_EEPROM_X_SERIES expected = eeprom_template();
    EXPECT_EQ(std::memcmp(device->eeprom.data(), &expected, sizeof expected), 0);
    EXPECT_EQ(device->manufacturer, "Korvane Systems");
    EXPECT_EQ(device->manufacturer_id, "");
    EXPECT_EQ(device->description, "TAMBRIX/PELVOD-USB");
    EXPECT_EQ(device->serial, kSerial);

    EXPECT_EQ(sim::open_handle_count(), 0u);
    EXPECT_TRUE(form->BitBtn2->enabled());
    EXPECT_EQ(form->LocEdit->text(), "289");
}

// Every driver call of the run failing, with statuses from the first to ones
// the library never names.
TEST_F(ProgramTest, FirstFailingCallEndsTheRunWithOneLineAndClosesWhatItOpened) {
    for (const driver_failures::Failure& failure : driver_failures::kFailures) {
        for (FT_STATUS status : driver_failures::kStatuses) {
            fresh_station();
            std::string fail_line = driver_failures::fail_line(failure, status);
            SCOPED_TRACE(fail_line);
            std::vector<std::string> calls = init_and_program(driver_failures::kAdapter + fail_line);
            EXPECT_EQ(calls, driver_failures::calls_made(failure));
            EXPECT_EQ(run_lines(), driver_failures::run_lines(failure, status, kSerial));
            EXPECT_EQ(log_content(), kLogStart + failure.log);
            EXPECT_EQ(sim::open_handle_count(), failure.leaves_handle_open ? 1u : 0u);
            EXPECT_EQ(sim::double_close_count() + sim::unknown_handle_count(), 0u);
            EXPECT_TRUE(widgets.dialogs().empty());
        }
    }
}

TEST_F(ProgramTest, ReadBackDifferingOnlyInLetterCaseIsAMismatch) {
    std::vector<std::string> calls =
        init_and_program("device loc=0x121 serial=\"FT000001\" readback_serial=\"vek65f45b68\"\n");
    EXPECT_EQ(calls, kFullRun);
    EXPECT_EQ(run_lines().back(), driver_failures::kMismatchLine);
    EXPECT_EQ(log_content(), kLogStart + old_sn_line("FT000001"));
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(ProgramTest, DeviceTextsAreBoundedAndCannotForgeLogLines) {
    const std::string full(64, 'A');  // fills the buffer with no terminating NUL
    init_and_program("device loc=0x121 serial=\"" + full + "\"\n");
    EXPECT_EQ(log_content(), kLogStart + record(full, kSerial));

    fresh_station();
    init_and_program("device loc=0x121 serial=\"X\\r\\nNew SN: \\\\Y\"\n");
    EXPECT_EQ(log_content(), kLogStart + record("X\\x0D\\x0ANew SN: \\x5CY", kSerial));
}

TEST_F(ProgramTest, RejectedLocationTextChangesNothing) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    std::size_t lines_before = lines().size(), calls_before = sim::trace().size();
    for (const char* text : {"", "abc", "12 ", "0x"}) {
        widgets.clear_dialogs();
        form->LocEdit->set_text(text);
        program();
        ASSERT_EQ(widgets.dialogs().size(), 1u);
        EXPECT_EQ(widgets.dialogs()[0].text.substr(0, widgets.dialogs()[0].text.find('\r')),
                  std::string("\"") + text + "\" is an invalid integer.");
    }
    EXPECT_EQ(lines().size(), lines_before);
    EXPECT_EQ(sim::trace().size(), calls_before);
    EXPECT_EQ(log_content(), kLogStart);
}

TEST_F(ProgramTest, LocationTextIsConvertedAnewAtEveryRun) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    for (const char* text : {"$121", " \t+289", "-1"}) {
        form->LocEdit->set_text(text);
        program();
    }
    std::vector<std::string> opens;
    for (const std::string& line : sim::trace())
        if (line.rfind("FT_OpenEx", 0) == 0) opens.push_back(line.substr(0, line.find(" ->")));
    EXPECT_EQ(opens, (std::vector<std::string>{"FT_OpenEx loc=0x00000121 flags=4", "FT_OpenEx loc=0x00000121 flags=4",
                                               "FT_OpenEx loc=0x00000121 flags=4", "FT_OpenEx loc=0x00000121 flags=4",
                                               "FT_OpenEx loc=0xffffffff flags=4"}));
    EXPECT_EQ(lines().back(), "Open device command failed: 2");
}

TEST_F(ProgramTest, AdapterAfterAdapterEachGetsItsOwnSerial) {
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\" replace_after_programming\n");
    init();
    program();
    fake_clock::advance_milliseconds(5000);
    program();
    program();  // the same adapter programmed again takes a new number too
    EXPECT_EQ(log_content(), kLogStart + record("FT000001", "VEK65F45B68") + record("FT000002", "VEK65F45B6F") +
                                 record("FT000003", "VEK65F45B71"));
}
