// Whole programming runs as the station performs them: readback tampering and
// the demo mode that swaps in a fresh adapter after each completed run.
#include "sim_fixture.h"

namespace {

TEST_F(SimTest, ProgrammedAgainGetsTheNewSerial) {
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\"\n");
    EXPECT_EQ(programming_run(0x121, "VEK00000001"), "VEK00000001");
    EXPECT_EQ(programming_run(0x121, "VEK00000002"), "VEK00000002");
    // Looks at the simulated device directly, so the check does not depend on what a read through
    // a handle reports.
    EXPECT_EQ(sim::device_at(0x121)->serial, "VEK00000002");
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(SimTest, ReadbackSerialIsForcedOnlyAfterProgramming) {
    // The forced text differs from the programmed one only in letter case, so a comparison that
    // ignores case would miss it.
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\" readback_serial=\"vek00000001\"\n");
    FT_HANDLE handle = open_ok(0x121);
    EXPECT_STREQ(read(handle).serial, "FT000001") << "not programmed yet: the true serial";
    FT_Close(handle);
    EXPECT_EQ(programming_run(0x121, "VEK00000001"), "vek00000001");
    EXPECT_EQ(sim::device_at(0x121)->serial, "VEK00000001") << "the EEPROM itself holds what was written";
}

class ReplaceAfterProgramming : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::load_scenario_text("device loc=0x121 serial=\"FT000001\" replace_after_programming\n");
    }
};

TEST_F(ReplaceAfterProgramming, CompletedRunBringsAFreshAdapter) {
    // The swap happens when the handle used for the readback is closed. The run therefore still
    // returns the programmed serial, while the lookup after it finds the fresh adapter.
    EXPECT_EQ(programming_run(0x121, "VEK00000001"), "VEK00000001");
    auto device = sim::device_at(0x121);
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->programmed);
    EXPECT_EQ(device->serial, "FT000002");
    EXPECT_EQ(device->description, "FT230X Basic UART");
    FT_EEPROM_X_SERIES factory{};
    std::memcpy(&factory, device->eeprom.data(), sizeof factory);
    // station_record() programs 0x6001, so 0x6015 shows that the EEPROM contents were replaced
    // along with the serial.
    EXPECT_EQ(factory.ProductId, 0x6015);

    EXPECT_EQ(programming_run(0x121, "VEK00000002"), "VEK00000002");
    EXPECT_EQ(sim::device_at(0x121)->serial, "FT000003");
}

// A run counts as complete only with a program, a cycle and a later readback. The three parts work
// on the same adapter in turn, each leaving out a step.
TEST_F(ReplaceAfterProgramming, IncompleteRunsKeepTheAdapter) {
    // Programmed and cycled but never read back.
    FT_HANDLE handle = open_ok(0x121);
    ASSERT_EQ(program(handle, "VEK00000001"), FT_OK);
    ASSERT_EQ(FT_CyclePort(handle), FT_OK);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(sim::device_at(0x121)->serial, "VEK00000001");

    // Read back without a cycle after programming.
    handle = open_ok(0x121);
    // The cycle in the first part came before this write and does not count for it.
    ASSERT_EQ(program(handle, "VEK00000002"), FT_OK);
    ASSERT_EQ(read(handle).status, FT_OK);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(sim::device_at(0x121)->serial, "VEK00000002");

    // Opened and read only.
    handle = open_ok(0x121);
    ASSERT_EQ(read(handle).status, FT_OK);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    // A fresh adapter would have this flag cleared, as the completed run above shows.
    EXPECT_TRUE(sim::device_at(0x121)->programmed);
}

TEST_F(SimTest, FactorySerialsContinuePastTheScenarios) {
    sim::load_scenario_text(
        "device loc=1 serial=\"FT000041\" replace_after_programming\n"
        "device loc=2\n");
    // The second device names no serial, so it gets the number after the highest one given, 41.
    // The replacement below then takes 43, since 42 is in use.
    EXPECT_EQ(sim::device_at(2)->serial, "FT000042");
    programming_run(1, "VEK00000001");
    EXPECT_EQ(sim::device_at(1)->serial, "FT000043");
}

}  // namespace
