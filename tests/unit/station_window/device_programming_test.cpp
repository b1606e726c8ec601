// Program: writing, power-cycling and verifying one adapter.
#include "station_fixture.h"

#include <cstring>

#include "eeprom_template.h"

namespace {

const std::string kSerial = "VEK65F45B68";  // 2024-03-15 14:30:00 local time
const std::string kLogStart = "Log started. Location ID:289\r\n";
const std::vector<std::string> kFullRun = {"FT_OpenEx",         "FT_EEPROM_Read", "FT_EEPROM_Program",
                                           "FT_CyclePort",      "FT_Close",       "FT_OpenEx",
                                           "FT_EEPROM_Read",    "FT_Close"};

std::vector<std::string> firstCalls(std::size_t n) { return {kFullRun.begin(), kFullRun.begin() + n}; }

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
    std::vector<std::string> calls = initAndProgram("device loc=0x121 serial=\"FT000001\"\n");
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

TEST_F(ProgramTest, FirstFailingCallEndsTheRunWithOneLineAndClosesWhatItOpened) {
    struct Case {
        const char* failure;
        std::vector<std::string> tail;  // the run's lines after "Programming device ..."
        std::string log;                // after the first line
        std::size_t calls;              // how many of the full run's calls were made
        bool closeAfter;                // an extra FT_Close after the failed call
        std::size_t handlesLeftOpen;
    } cases[] = {
        {"fail FT_OpenEx status=2 call=1", {"Open device command failed: 2"}, "", 1, false, 0},
        {"fail FT_EEPROM_Read status=11 call=1",
         {"Read EEPROM command failed. Possibly not FT-x device: 11"}, "Old SN: \r\n", 2, true, 0},
        {"fail FT_EEPROM_Program status=10 call=1", {"SN: " + kSerial, "Program EEPROM command failed: 10"},
         "Old SN: FT000001\r\n", 3, true, 0},
        {"fail FT_CyclePort status=4 call=1", {"SN: " + kSerial, "Cycle command failed: 4"},
         "Old SN: FT000001\r\n", 4, true, 0},
        {"fail FT_Close status=4 call=1", {"SN: " + kSerial, "Close command failed: 4"}, "Old SN: FT000001\r\n", 5,
         false, 1},
        {"fail FT_OpenEx status=3 call=2", {"SN: " + kSerial, "Verifying ...", "Open device command failed: 3"},
         "Old SN: FT000001\r\n", 6, false, 0},
        {"fail FT_EEPROM_Read status=4294967295 call=2",
         {"SN: " + kSerial, "Verifying ...", "Read EEPROM command failed. Possibly not FT-x device: 4294967295"},
         "Old SN: FT000001\r\n", 7, true, 0},
        {"fail FT_Close status=1 call=2", {"SN: " + kSerial, "Verifying ...", "Close command failed: 1"},
         "Old SN: FT000001\r\n", 8, false, 1},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        std::vector<std::string> calls =
            initAndProgram(std::string("device loc=0x121 serial=\"FT000001\"\n") + c.failure + "\n");
        std::vector<std::string> expectedCalls = firstCalls(c.calls);
        if (c.closeAfter) expectedCalls.push_back("FT_Close");
        EXPECT_EQ(calls, expectedCalls) << c.failure;
        std::vector<std::string> expectedLines = {"", "Programming device ..."};
        expectedLines.insert(expectedLines.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(runLines(), expectedLines) << c.failure;
        EXPECT_EQ(logContent(), kLogStart + c.log) << c.failure;
        EXPECT_EQ(sim::open_handle_count(), c.handlesLeftOpen) << c.failure;
        EXPECT_EQ(sim::double_close_count() + sim::unknown_handle_count(), 0u) << c.failure;
    }
}

TEST_F(ProgramTest, ReadBackDifferingOnlyInLetterCaseIsAMismatch) {
    std::vector<std::string> calls =
        initAndProgram("device loc=0x121 serial=\"FT000001\" readback_serial=\"vek65f45b68\"\n");
    EXPECT_EQ(calls, firstCalls(8));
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
