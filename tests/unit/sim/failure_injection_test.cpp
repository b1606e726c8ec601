// Injected failures: the call returns the given status and does nothing else.
#include "sim_fixture.h"

namespace {

// Makes chosen calls fail with a given status and checks that handles, devices and counts stay as
// they were. A failure is set by a scenario line or through the API, and hits either one numbered
// call of a function or every one. Calls are numbered per function, so the order of calls in a
// test decides which one fails: here the opens are calls 1, 2 and 3, and the close between them
// does not count.
TEST_F(SimTest, FailureHitsOnlyTheNthCall) {
    sim::load_scenario_text("device loc=0x121\nfail FT_OpenEx status=3 call=2\n");
    FT_HANDLE handle = open_ok(0x121);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    FT_HANDLE second = nullptr;
    EXPECT_EQ(open(0x121, second), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(sim::open_handle_count(), 0u);
    EXPECT_EQ(open(0x121, second), FT_OK) << "call 3 is served normally";
}

TEST_F(SimTest, EveryCallFailure) {
    sim::load_scenario_text("device loc=0x121\nfail FT_CyclePort status=4 every\n");
    for (int run = 0; run < 3; ++run) {
        const FT_HANDLE handle = open_ok(0x121);
        EXPECT_EQ(FT_CyclePort(handle), FT_IO_ERROR);
        EXPECT_EQ(read(handle).status, FT_OK) << "the failed cycle left the handle usable";
        // The close must succeed in each round, since the next round opens the same location
        // again.
        EXPECT_EQ(FT_Close(handle), FT_OK);
    }
}

TEST_F(SimTest, InjectedFailureLeavesDeviceUntouched) {
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\"\nfail FT_EEPROM_Program status=12 call=1\n");
    const FT_HANDLE handle = open_ok(0x121);
    EXPECT_EQ(program(handle, "VEK00000001"), FT_EEPROM_WRITE_FAILED);
    EXPECT_FALSE(sim::device_at(0x121)->programmed);
    EXPECT_EQ(sim::device_at(0x121)->serial, "FT000001");
    // This is call 2 on the same handle, so it is served: the failure used up call 1 and did not
    // harm the handle.
    EXPECT_EQ(program(handle, "VEK00000001"), FT_OK);
}

TEST_F(SimTest, InjectedCloseKeepsTheHandleOpen) {
    sim::load_scenario_text("device loc=0x121\nfail FT_Close status=17 call=1\n");
    const FT_HANDLE handle = open_ok(0x121);
    EXPECT_EQ(FT_Close(handle), FT_OTHER_ERROR);
    EXPECT_EQ(sim::open_handle_count(), 1u);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    // The first close was refused while the handle stayed open, so the second is the real one and
    // not a repeat.
    EXPECT_EQ(sim::double_close_count(), 0u);
}

TEST_F(SimTest, ListFailuresLeaveOrSetTheCount) {
    struct Case {
        const char* scenario;
        FT_STATUS create_status, get_status;
        std::uint32_t count_after_create, count_after_get;
    };
    // The count runs through both calls. In the first case it stays 77, the list call gets room
    // for 77 nodes and sets it to 1; in the second the failure itself sets 9, and the list call
    // again brings it to 1.
    const Case cases[] = {
        // Untouched: the caller's value survives.
        {"fail FT_CreateDeviceInfoList status=2 every\n", FT_DEVICE_NOT_FOUND, FT_OK, 77, 1},
        {"fail FT_CreateDeviceInfoList status=5 call=1 count=9\n", FT_INSUFFICIENT_RESOURCES, FT_OK, 9, 1},
        {"fail FT_GetDeviceInfoList status=4 call=1\n", FT_OK, FT_IO_ERROR, 1, 1},
        {"fail FT_GetDeviceInfoList status=18 every count=0\n", FT_OK, 18, 1, 0},
    };
    for (const Case& c : cases) {
        sim::load_scenario_text(std::string("device loc=0x121\n") + c.scenario);
        std::uint32_t count = 77;
        EXPECT_EQ(FT_CreateDeviceInfoList(&count), c.create_status) << c.scenario;
        EXPECT_EQ(count, c.count_after_create) << c.scenario;
        std::vector<FT_Device_Info_Node> nodes(count);
        // A marker that no device in the scenario has as its location, so any write to a node
        // shows.
        for (auto& node : nodes) node.LocId = 0xDEAD;
        EXPECT_EQ(FT_GetDeviceInfoList(nodes.data(), &count), c.get_status) << c.scenario;
        EXPECT_EQ(count, c.count_after_get) << c.scenario;
        if (c.get_status != FT_OK && !nodes.empty()) {
            EXPECT_EQ(nodes[0].LocId, 0xDEADu) << "nothing written";
        }
    }
}

TEST_F(SimTest, InjectedFailuresViaApiCountCallsSinceReset) {
    sim::DeviceSpec device;
    device.location = 0x121;
    sim::add_device(device);
    FT_HANDLE handle = open_ok(0x121);
    // Set after the first open, yet that open still counts as call 1, so number 2 means the very
    // next one. The close below frees the device, leaving the injected status as the only reason
    // for that open to fail.
    sim::inject_failure({sim::Call::OpenEx, FT_IO_ERROR, 2, std::nullopt});
    FT_Close(handle);
    EXPECT_EQ(open(0x121, handle), FT_IO_ERROR) << "the earlier open was call 1";
}

}  // namespace
