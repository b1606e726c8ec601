// What a line PC sees of an adapter after its power cycle: away from the bus
// for a while or for good, back with the product ID its new EEPROM holds; and
// EEPROM writes whose answer does not tell what happened.
#include "sim_fixture.h"

namespace {

// The simulator's clock, moved by the tests.
std::uint64_t clock_now = 0;

class LineHardware : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        clock_now = 1000;
        sim::set_clock([] { return clock_now; });
    }
    void TearDown() override { sim::set_clock({}); }

    // Programs and cycles the adapter at 0x121 and closes the stale handle.
    static void program_and_cycle() {
        FT_HANDLE handle = open_ok(0x121);
        ASSERT_EQ(program(handle, "VEK00000001"), FT_OK);
        ASSERT_EQ(FT_CyclePort(handle), FT_OK);
        ASSERT_EQ(FT_Close(handle), FT_OK);
    }

    static bool listed() {
        for (const auto& node : list_devices())
            if (node.LocId == 0x121) return true;
        return false;
    }
};

TEST_F(LineHardware, CycledAdapterIsAwayForItsTimeThenBackWithItsNewSerial) {
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\" off_bus_ms=4500\n");
    program_and_cycle();
    FT_HANDLE handle = nullptr;
    for (const std::uint64_t away : {0, 2000, 4499}) {
        clock_now = 1000 + away;
        EXPECT_EQ(open(0x121, handle), FT_DEVICE_NOT_FOUND) << away << " ms after the cycle";
        EXPECT_FALSE(listed()) << away << " ms after the cycle";
        EXPECT_FALSE(sim::device_at(0x121)->attached);
    }
    clock_now = 1000 + 4500;
    EXPECT_TRUE(listed());
    handle = open_ok(0x121);
    EXPECT_STREQ(read(handle).serial, "VEK00000001");
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(LineHardware, AdapterThatNeverComesBackStaysAway) {
    sim::load_scenario_text("device loc=0x121 never_back\n");
    program_and_cycle();
    clock_now += 24 * 3600 * 1000ull;
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(open(0x121, handle), FT_DEVICE_NOT_FOUND);
    EXPECT_FALSE(listed());
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(LineHardware, ProgrammedAdapterListsWithTheProductIdItsEepromHolds) {
    sim::load_scenario_text("device loc=0x121 replace_after_programming\n");
    EXPECT_EQ(list_devices().at(0).ID, 0x04036015u);
    FT_HANDLE handle = open_ok(0x121);
    ASSERT_EQ(program(handle, "VEK00000001"), FT_OK);
    EXPECT_EQ(list_devices().at(0).ID, 0x04036015u) << "the new ID comes with the next enumeration";
    ASSERT_EQ(FT_CyclePort(handle), FT_OK);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(list_devices().at(0).ID, 0x04036001u);

    handle = open_ok(0x121);  // read back and closed: a fresh adapter takes its place
    ASSERT_EQ(read(handle).status, FT_OK);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(list_devices().at(0).ID, 0x04036015u);
}

TEST_F(LineHardware, WritesWhoseAnswerDoesNotTellWhatHappened) {
    struct Case {
        const char* option;
        FT_STATUS answer;
        const char* serial_after;  // what the EEPROM then holds
    };
    const Case cases[] = {
        {"program_lands_but_answers=4", FT_IO_ERROR, "VEK00000001"},
        {"program_does_not_land", FT_OK, "FT000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        sim::load_scenario_text(std::string("device loc=0x121 serial=\"FT000001\" ") + c.option + "\n");
        FT_HANDLE handle = open_ok(0x121);
        EXPECT_EQ(program(handle, "VEK00000001"), c.answer);
        EXPECT_EQ(FT_CyclePort(handle), FT_OK);
        EXPECT_EQ(FT_Close(handle), FT_OK);
        handle = open_ok(0x121);
        EXPECT_STREQ(read(handle).serial, c.serial_after);
        EXPECT_EQ(FT_Close(handle), FT_OK);
    }
}

}  // namespace
