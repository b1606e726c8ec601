// Program: writing, power-cycling and verifying one adapter.
#include "station_fixture.h"

#include <cstring>

#include "driver_failures.h"
#include "eeprom_template.h"

namespace {

const std::string kSerial = "VEK65F45B68";  // 2024-03-15 14:30:00 local time
const std::string kLogStart = "Log started. Location ID:289\r\n";
using driver_failures::kFullRun;

}  // namespace

class ProgramTest : public StationTest {
protected:
    // INIT on the given adapters, then one Program run; returns the calls of that run.
    std::vector<std::string> initAndProgram(const std::string& scenario) {
        sim::load_scenario_text(scenario);
        init();
        linesBefore = lines().size();
        std::size_t callsBefore = sim::trace().size();
        program();
        std::vector<std::string> calls = traceCalls();
        return {calls.begin() + static_cast<long>(callsBefore), calls.end()};
    }
    std::vector<std::string> runLines() const {
        std::vector<std::string> all = lines();
        return {all.begin() + static_cast<long>(linesBefore), all.end()};
    }
    std::size_t linesBefore = 0;
};

TEST_F(ProgramTest, SuccessfulRunWritesVerifiesReportsAndLogs) {
    std::vector<std::string> calls = initAndProgram(driver_failures::kAdapter);
    EXPECT_EQ(calls, kFullRun);
    EXPECT_EQ(runLines(), (std::vector<std::string>{"", "Programming device ...", "SN: " + kSerial, "Verifying ...",
                                                    "Programming [ OK ]. SN: " + kSerial, "Elappsed time: 2"}));
    EXPECT_EQ(logContent(), kLogStart + "Old SN: FT000001\r\nNew SN: " + kSerial + "\r\n");
    EXPECT_EQ(fake_clock::sleeps(), std::vector<unsigned>{2000});

    auto device = sim::device_at(0x121);
    ASSERT_TRUE(device);
    FT_EEPROM_X_SERIES expected = EepromTemplate();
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
            TearDown();
            SetUp();
            std::string failLine = driver_failures::failLine(failure, status);
            SCOPED_TRACE(failLine);
            std::vector<std::string> calls = initAndProgram(driver_failures::kAdapter + failLine);
            EXPECT_EQ(calls, driver_failures::callsMade(failure));
            EXPECT_EQ(runLines(), driver_failures::runLines(failure, status, kSerial));
            EXPECT_EQ(logContent(), kLogStart + failure.log);
            EXPECT_EQ(sim::open_handle_count(), failure.leavesHandleOpen ? 1u : 0u);
            EXPECT_EQ(sim::double_close_count() + sim::unknown_handle_count(), 0u);
            EXPECT_TRUE(widgets.dialogs().empty());
        }
    }
}

TEST_F(ProgramTest, ReadBackDifferingOnlyInLetterCaseIsAMismatch) {
    std::vector<std::string> calls =
        initAndProgram("device loc=0x121 serial=\"FT000001\" readback_serial=\"vek65f45b68\"\n");
    EXPECT_EQ(calls, kFullRun);
    EXPECT_EQ(runLines().back(), "Programming failed. SN does not match !!: 0");
    EXPECT_EQ(logContent(), kLogStart + "Old SN: FT000001\r\n");
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(ProgramTest, DeviceTextsAreBoundedAndCannotForgeLogLines) {
    const std::string full(64, 'A');  // fills the buffer with no terminating NUL
    initAndProgram("device loc=0x121 serial=\"" + full + "\"\n");
    EXPECT_EQ(logContent(), kLogStart + "Old SN: " + full + "\r\nNew SN: " + kSerial + "\r\n");

    TearDown();
    SetUp();
    initAndProgram("device loc=0x121 serial=\"X\\r\\nNew SN: \\\\Y\"\n");
    EXPECT_EQ(logContent(), kLogStart + "Old SN: X\\x0D\\x0ANew SN: \\x5CY\r\nNew SN: " + kSerial + "\r\n");
}

TEST_F(ProgramTest, RejectedLocationTextChangesNothing) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    std::size_t linesBefore = lines().size(), callsBefore = sim::trace().size();
    for (const char* text : {"", "abc", "12 ", "0x"}) {
        widgets.clearDialogs();
        form->LocEdit->setText(text);
        program();
        ASSERT_EQ(widgets.dialogs().size(), 1u);
        EXPECT_EQ(widgets.dialogs()[0].text.substr(0, widgets.dialogs()[0].text.find('\r')),
                  std::string("\"") + text + "\" is an invalid integer.");
    }
    EXPECT_EQ(lines().size(), linesBefore);
    EXPECT_EQ(sim::trace().size(), callsBefore);
    EXPECT_EQ(logContent(), kLogStart);
}

TEST_F(ProgramTest, LocationTextIsConvertedAnewAtEveryRun) {
    sim::load_scenario_text("device loc=0x121\n");
    init();
    for (const char* text : {"$121", " \t+289", "-1"}) {
        form->LocEdit->setText(text);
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
    fake_clock::advanceMilliseconds(5000);
    program();
    program();  // the same adapter programmed again takes a new number too
    EXPECT_EQ(logContent(), kLogStart +
                                "Old SN: FT000001\r\nNew SN: VEK65F45B68\r\n"
                                "Old SN: FT000002\r\nNew SN: VEK65F45B6F\r\n"
                                "Old SN: FT000003\r\nNew SN: VEK65F45B71\r\n");
}
