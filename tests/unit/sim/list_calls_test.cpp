/*
 * Exercises the two-step device listing, where FT_CreateDeviceInfoList gives a count and
 * FT_GetDeviceInfoList then fills the caller's array. The count passed to the second call goes
 * both ways: in as the room in the array, out as the number of entries reported. Tests on
 * ListCalls share three devices loaded after the reset, while tests on SimTest begin with no
 * devices and load their own scenario. Where the device set changes between the two calls, a test
 * makes them by hand, because list_devices() would hide the intermediate count.
 */
#include "sim_fixture.h"

namespace {

class ListCalls : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::load_scenario_text(
            "device loc=0x121 serial=\"FT000001\"\n"
            "device loc=0x122 type=5 serial=\"A50285BI-LONG-SERIAL\" description=\"FT232R USB UART\"\n"
            "device loc=0x123 busy\n");
    }
};

TEST_F(ListCalls, ReportEveryAttachedDeviceInOrder) {
    const auto nodes = list_devices();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].LocId, 0x121u);
    EXPECT_EQ(nodes[0].Type, FT_DEVICE_X_SERIES);
    EXPECT_STREQ(nodes[0].SerialNumber, "FT000001");
    EXPECT_EQ(nodes[1].LocId, 0x122u);
    EXPECT_EQ(nodes[1].Type, 5u);
    // 16-byte field: cut to 15 characters and terminated.
    EXPECT_STREQ(nodes[1].SerialNumber, "A50285BI-LONG-S");
    EXPECT_STREQ(nodes[1].Description, "FT232R USB UART");
    EXPECT_EQ(nodes[2].Flags & 1u, 1u) << "a busy device is listed as open";
}

TEST_F(ListCalls, OpenDeviceIsListedWithItsHandle) {
    const FT_HANDLE handle = open_ok(0x121);
    const auto nodes = list_devices();
    EXPECT_EQ(nodes[0].Flags & 1u, 1u);
    EXPECT_EQ(nodes[0].ftHandle, handle);
    EXPECT_EQ(nodes[1].ftHandle, nullptr);
}

TEST_F(ListCalls, GetWritesNoMoreThanTheCallersCount) {
    // Guard entries around a one-entry window catch a write past it.
    std::vector<FT_Device_Info_Node> nodes(3);
    // Every byte becomes 0xAB, so a 32-bit LocId that the call leaves alone still reads
    // 0xABABABAB.
    std::memset(nodes.data(), 0xAB, nodes.size() * sizeof nodes[0]);
    // Three devices are attached but there is room for one, so only the first, 0x121, may be
    // written.
    std::uint32_t count = 1;
    ASSERT_EQ(FT_GetDeviceInfoList(&nodes[1], &count), FT_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(nodes[1].LocId, 0x121u);
    EXPECT_EQ(nodes[0].LocId, 0xABABABABu);
    EXPECT_EQ(nodes[2].LocId, 0xABABABABu);
}

TEST_F(ListCalls, NullArrayIsFineOnlyWithCountZero) {
    std::uint32_t count = 0;
    EXPECT_EQ(FT_GetDeviceInfoList(nullptr, &count), FT_OK);
    EXPECT_EQ(count, 0u);
    count = 2;
    EXPECT_EQ(FT_GetDeviceInfoList(nullptr, &count), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_CreateDeviceInfoList(nullptr), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_GetDeviceInfoList(nullptr, nullptr), FT_INVALID_PARAMETER);
}

TEST_F(SimTest, NoDevicesGiveCountZero) {
    // Starts at a nonzero value to prove that the call stores zero rather than leaving the count
    // untouched.
    std::uint32_t count = 99;
    EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(FT_GetDeviceInfoList(nullptr, &count), FT_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(SimTest, DeviceAppearingAfterCountIsListedOnlyWhenRoomAllows) {
    sim::load_scenario_text(
        "device loc=0x121\n"
        "device loc=0x122 appears_after_count\n");
    std::uint32_t count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 1u);
    std::vector<FT_Device_Info_Node> nodes(count);
    // The second device is attached by now, but count still says 1, and that capacity bounds what
    // is written.
    ASSERT_EQ(FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
    EXPECT_EQ(count, 1u) << "two attached now, but the caller's array holds one";
    EXPECT_EQ(list_devices().size(), 2u) << "the next pair of calls sees both";
}

TEST_F(SimTest, DeviceVanishingAfterCountLeavesFewerEntries) {
    sim::load_scenario_text(
        "device loc=0x121 vanishes_after_count\n"
        "device loc=0x122\n");
    std::uint32_t count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 2u);
    std::vector<FT_Device_Info_Node> nodes(count);
    ASSERT_EQ(FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
    // Must hold before nodes[0] is read. With 0x121 gone, 0x122 moves up from index 1 to index 0.
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(nodes[0].LocId, 0x122u);
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(open(0x121, handle), FT_DEVICE_NOT_FOUND);
}

TEST_F(SimTest, OverReportClaimsMoreEntriesThanWritten) {
    sim::load_scenario_text("device loc=0x121\nlist_over_report 3\n");
    std::uint32_t count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    ASSERT_EQ(count, 1u);
    FT_Device_Info_Node nodes[2]{};
    nodes[1].LocId = 0xDEAD;
    ASSERT_EQ(FT_GetDeviceInfoList(nodes, &count), FT_OK);
    // One real entry plus the over-report of 3 gives 4, although the array has two elements, so
    // the returned count is no bound for reading here.
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(nodes[1].LocId, 0xDEADu) << "only one entry was actually written";
}

}  // namespace
