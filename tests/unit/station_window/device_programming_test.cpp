// Program: writing, power-cycling and verifying one adapter.
#include "station_fixture.h"

#include <cstring>

#include "driver_failures.h"
#include "eeprom_template.h"
#include "expected_texts.h"

namespace {

// Runs INIT and Program against a simulated driver and a fake clock, then compares the driver
// calls, the window's lines and the log with expected sequences. A run opens the adapter, writes
// it, cycles its port, waits 2000 ms and opens it again to check the serial number.
// init_and_program() marks where lines and calls stand after INIT, so that it and run_lines()
// return just what the run added. fresh_station() separates cases that must not share a log, trace
// or clock.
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
        // This position is taken from sim::trace() but applied to trace_calls() below, so the two
        // must have one entry per call in the same order.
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
    // The wait after the port cycle is the only sleep: an adapter that is back in time costs no
    // extra 250 ms.
    EXPECT_EQ(fake_clock::sleeps(), std::vector<unsigned>{2000});

    auto device = sim::device_at(0x121);
    ASSERT_TRUE(device);
    FT_EEPROM_X_SERIES expected = eeprom_template();
    // The whole structure is compared byte by byte. The texts are not part of it and are checked
    // one by one below.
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
            // A reopen answered with "not found" is tried again, so this failure does not end the
            // run: one more open is expected, then the same lines and log as in a good run.
            if (driver_failures::retried(failure, status)) {
                EXPECT_EQ(calls, driver_failures::kRunWithOneRetry);
                EXPECT_EQ(run_lines(), good_run(kSerial));
                EXPECT_EQ(log_content(), kLogStart + record("FT000001", kSerial));
                continue;
            }
            EXPECT_EQ(calls, driver_failures::calls_made(failure));
            EXPECT_EQ(run_lines(), driver_failures::run_lines(failure, status, kSerial));
            EXPECT_EQ(log_content(), kLogStart + failure.log);
            // The expected number of open handles comes from the table, since after some failures
            // a handle stays open.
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
    // The old serial number is logged even though the check fails, but no new one may follow it.
    EXPECT_EQ(log_content(), kLogStart + old_sn_line("FT000001"));
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(ProgramTest, DeviceTextsAreBoundedAndCannotForgeLogLines) {
    const std::string full(64, 'A');  // fills the buffer with no terminating NUL
    init_and_program("device loc=0x121 serial=\"" + full + "\"\n");
    EXPECT_EQ(log_content(), kLogStart + record(full, kSerial));

    fresh_station();
    init_and_program("device loc=0x121 serial=\"X\\r\\nNew SN: \\\\Y\"\n");
    // CR and LF become \x0D and \x0A, so the text cannot start a log line of its own. The
    // backslash is escaped as \x5C too; otherwise a device text spelling out \x0D would look the
    // same in the log as a real CR.
    EXPECT_EQ(log_content(), kLogStart + record("X\\x0D\\x0ANew SN: \\x5CY", kSerial));
}

TEST_F(ProgramTest, RejectedLocationTextChangesNothing) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    std::size_t lines_before = lines().size(), calls_before = sim::trace().size();
    // A trailing blank makes "12 " invalid, while the next test has leading blanks accepted. "0x"
    // is a prefix with no digits.
    for (const char* text : {"", "abc", "12 ", "0x"}) {
        widgets.clear_dialogs();
        form->LocEdit->set_text(text);
        program();
        ASSERT_EQ(widgets.dialogs().size(), 1u);
        // Only the part before the first CR is compared; the dialog may say more after it.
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
    // "$121" is hexadecimal and equals 289, so the first two texts open the same adapter, twice
    // per run: before and after the power cycle. "-1" wraps to 0xffffffff, where nothing answers,
    // so that run stops after one open.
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
    // The number follows the clock in seconds: 0x68 plus the 2 s wait of the first run and the 5 s
    // advance gives 0x6F, and the second run's 2 s wait gives 0x71.
    EXPECT_EQ(log_content(), kLogStart + record("FT000001", "VEK65F45B68") + record("FT000002", "VEK65F45B6F") +
                                 record("FT000003", "VEK65F45B71"));
}

// An adapter away from the bus for a while after its power cycle, as a line
// PC sees it while Windows installs the device it takes for a new one.
namespace {

// The opens after the port cycle and their answers, in order.
std::vector<std::string> reopen_answers() {
    std::vector<std::string> answers;
    bool cycled = false;
    for (const std::string& line : sim::trace()) {
        if (line.rfind("FT_CyclePort", 0) == 0) cycled = true;
        // Takes a single character after the arrow, so it works for one-digit statuses only. The
        // run's first open comes before the port cycle and is left out.
        if (cycled && line.rfind("FT_OpenEx", 0) == 0) answers.push_back(line.substr(line.find("-> ") + 3, 1));
    }
    return answers;
}

std::vector<unsigned> sleeps_of_a_wait(std::size_t retries) {
    std::vector<unsigned> sleeps{2000};
    sleeps.insert(sleeps.end(), retries, 250);
    return sleeps;
}

struct LateCase {
    const char* device;        // the scenario's device options
    std::size_t not_found;     // answers 2 at the reopen before the last one
    const char* last_answer;   // of the last reopen
    std::vector<std::string> tail;  // the run's last lines after "Verifying ..."
    // When false, the log must end with the old serial number's line.
    bool new_serial_logged;
};

}  // namespace

TEST_F(ProgramTest, AdapterBackLateIsAskedForEvery250MsUntil10SAfterTheWait) {
    // The cycle comes at 0 ms and the wait ends at 2000; attempts follow at
    // 2000, 2250, ... up to 12000.
    const LateCase cases[] = {
        {"off_bus_ms=1500", 0, "0", {"Programming [ OK ]. SN: VEK65F45B68", "Elappsed time: 2"}, true},
        {"off_bus_ms=2001", 1, "0", {"Programming [ OK ]. SN: VEK65F45B68", "Elappsed time: 2"}, true},
        {"off_bus_ms=4500", 10, "0", {"Programming [ OK ]. SN: VEK65F45B68", "Elappsed time: 4"}, true},
        {"off_bus_ms=8000", 24, "0", {"Programming [ OK ]. SN: VEK65F45B68", "Elappsed time: 8"}, true},
        {"off_bus_ms=12000", 40, "0", {"Programming [ OK ]. SN: VEK65F45B68", "Elappsed time: 12"}, true},
        {"off_bus_ms=12001", 40, "2", {"Open device command failed: 2"}, false},
        {"never_back", 40, "2", {"Open device command failed: 2"}, false},
    };
    // With off_bus_ms=4500 the ten attempts from 2000 to 4250 find nothing and the one at 4500
    // succeeds. At 12000 the adapter is back just in time for the last attempt, after 40 failures;
    // at 12001 that attempt fails too, and its status is the one reported.
    for (const LateCase& c : cases) {
        fresh_station();
        SCOPED_TRACE(c.device);
        init_and_program(std::string("device loc=0x121 serial=\"FT000001\" ") + c.device + "\n");
        std::vector<std::string> answers(c.not_found, "2");
        answers.push_back(c.last_answer);
        EXPECT_EQ(reopen_answers(), answers);
        // One sleep of 250 ms per failed attempt before the last one; after the last attempt there
        // is no further sleep, even if it failed.
        EXPECT_EQ(fake_clock::sleeps(), sleeps_of_a_wait(c.not_found));
        std::vector<std::string> expected = {"", "Programming device ...", "SN: " + kSerial, "Verifying ..."};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(run_lines(), expected);
        EXPECT_EQ(log_content(), kLogStart + (c.new_serial_logged ? record("FT000001", kSerial) : old_sn_line("FT000001")));
        EXPECT_EQ(sim::open_handle_count(), 0u);
    }
}

TEST_F(ProgramTest, FirstAnswerOtherThanNotFoundEndsTheRetries) {
    // Calls 2 and 3 of FT_OpenEx find no adapter; the 4th answers 3.
    init_and_program("device loc=0x121 serial=\"FT000001\" off_bus_ms=8000\nfail FT_OpenEx status=3 call=4\n");
    // The adapter stays away until 8000 ms, so the fourth open, at 2500 ms, would have answered 2
    // as well. The 3 given instead must stop the attempts there.
    EXPECT_EQ(reopen_answers(), (std::vector<std::string>{"2", "2", "3"}));
    EXPECT_EQ(fake_clock::sleeps(), sleeps_of_a_wait(2));
    EXPECT_EQ(run_lines().back(), "Open device command failed: 3");
    EXPECT_EQ(log_content(), kLogStart + old_sn_line("FT000001"));
}

TEST_F(ProgramTest, FirstOpenOfARunIsNotRetried) {
    init_and_program("device loc=0x121 serial=\"FT000001\"\n");
    std::size_t calls_before = sim::trace().size();
    form->LocEdit->set_text("290");  // nothing there
    program();
    // Exactly one more call: the failed open is neither repeated nor followed by another driver
    // call.
    EXPECT_EQ(sim::trace().size(), calls_before + 1);
    EXPECT_EQ(last_line(), "Open device command failed: 2");
    EXPECT_EQ(fake_clock::sleeps(), std::vector<unsigned>{2000}) << "only the first run's wait";
}
