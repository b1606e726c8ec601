// Module d2xx: the device list and the list-call error dialogs.
#include "station_fixture.h"

#include "d2xx.h"
#include "expected_texts.h"

namespace {

// Checks the two list calls of the driver and the dialogs that report their failures, using
// simulated devices. ReadDeviceCount fills DeviceCount first, and ReadDeviceInfoList then works
// with a DeviceInfoList sized from that count, so the tests call them in this order. Both globals
// outlive a call, and the tests look at what a failed or misreporting call leaves in them.
// ReportDriverError turns a status into the dialog text, which is compared with the table below.
struct MessageCase {
    FT_STATUS status;
    const char* text;  // what follows the operation name; null: the message is empty
};

// The separator belongs to each text because 8 and 9 have no dash after the operation name. The
// last two rows are statuses without a text of their own.
const MessageCase kMessages[] = {
    {1, " - Invalid handle..."},
    {2, " - Device not found..."},
    {3, " - Device not opened..."},
    {4, " - General IO error..."},
    {5, " - Insufficient resources..."},
    {6, " - Invalid parameter..."},
    {7, " - Invalid baud rate..."},
    {8, " Device not opened for erase..."},
    {9, " Device not opened for write..."},
    {10, " - Failed to write..."},
    {11, " - EEPROM read failed..."},
    {12, " - EEPROM write failed..."},
    {13, " - EEPROM erase failed..."},
    {14, " - EEPROM not present..."},
    {15, " - EEPROM not programmed..."},
    {16, " - Invalid arguments..."},
    {17, " - Other error ..."},
    {18, nullptr},
    {0xFFFFFFFFu, nullptr},
};

}  // namespace

using DeviceListTest = StationTest;

TEST_F(DeviceListTest, EveryStatusShowsItsTextInAnErrorDialogWithOK) {
    for (const MessageCase& c : kMessages) {
        widgets.clear_dialogs();
        ReportDriverError(widgets, "FT_GetDeviceInfoList", c.status);
        ASSERT_EQ(widgets.dialogs().size(), 1u) << c.status;
        const auto& dialog = widgets.dialogs()[0];
        // A null text expects a wholly empty message, without even the operation name, but the
        // dialog itself must still appear.
        EXPECT_EQ(dialog.text, c.text ? std::string("FT_GetDeviceInfoList") + c.text : "") << c.status;
        EXPECT_EQ(dialog.caption, "Error");
        EXPECT_EQ(dialog.buttons, tk::DialogButtons::OK);
    }
    widgets.clear_dialogs();
    ReportDriverError(widgets, "FT_CreateDeviceInfoList", FT_OK);
    EXPECT_TRUE(widgets.dialogs().empty());
}

TEST_F(DeviceListTest, NoDeviceStillAsksForTheListWithNoStorage) {
    EXPECT_EQ(ReadDeviceCount(widgets), FT_OK);
    EXPECT_EQ(ReadDeviceInfoList(widgets), FT_OK);
    EXPECT_EQ(DeviceCount, 0u);
    EXPECT_TRUE(DeviceInfoList.empty());
    // A count of 0 must not skip the second call: the trace has to show both, the list call with
    // count=0.
    EXPECT_EQ(sim::trace(), (std::vector<std::string>{"FT_CreateDeviceInfoList -> 0 count=0",
                                                      "FT_GetDeviceInfoList count=0 -> 0 count=0"}));
    EXPECT_TRUE(widgets.dialogs().empty());
}

TEST_F(DeviceListTest, BothCallsFailingShowTwoDialogsCountFirst) {
    sim::load_scenario_text(
        "device loc=0x121\n"
        "fail FT_CreateDeviceInfoList status=2 every count=1\n"
        "fail FT_GetDeviceInfoList status=8 every\n");
    // The return value is the driver status, not a count: 2 comes from the first fail line, while
    // its count=1 goes to DeviceCount and gives the list its one entry.
    EXPECT_EQ(ReadDeviceCount(widgets), 2u);
    EXPECT_EQ(ReadDeviceInfoList(widgets), 8u);
    ASSERT_EQ(widgets.dialogs().size(), 2u);
    EXPECT_EQ(widgets.dialogs()[0].text, "FT_CreateDeviceInfoList - Device not found...");
    EXPECT_EQ(widgets.dialogs()[1].text, "FT_GetDeviceInfoList Device not opened for erase...");
    // Nothing is reset on failure: the count is what the library left, the list keeps its new size.
    EXPECT_EQ(DeviceCount, 1u);
    EXPECT_EQ(DeviceInfoList.size(), 1u);
}

TEST_F(DeviceListTest, ListShrinksAndGrowsKeepingOldEntriesAndZeroingNewOnes) {
    sim::load_scenario_text("device loc=0x111\ndevice loc=0x121\ndevice loc=0x131\n");
    ReadDeviceCount(widgets);
    ReadDeviceInfoList(widgets);
    ASSERT_EQ(DeviceInfoList.size(), 3u);

    sim::load_scenario_text("device loc=0x141\n");
    ReadDeviceCount(widgets);
    ReadDeviceInfoList(widgets);
    ASSERT_EQ(DeviceInfoList.size(), 1u);
    EXPECT_EQ(DeviceInfoList[0].LocId, 0x141u);

    // Grown while the library writes nothing: the kept entry stays, the new ones are zero.
    sim::load_scenario_text(
        "device loc=0x151\ndevice loc=0x161\ndevice loc=0x171\n"
        "fail FT_GetDeviceInfoList status=4 every\n");
    ReadDeviceCount(widgets);
    ReadDeviceInfoList(widgets);
    ASSERT_EQ(DeviceInfoList.size(), 3u);
    // The failed call wrote nothing, so entry 0 still has 0x141 from the scan before and not
    // 0x151. Entries 1 and 2 must not bring back 0x121 and 0x131, which were dropped when the list
    // shrank to one.
    EXPECT_EQ(DeviceInfoList[0].LocId, 0x141u);
    for (std::size_t i = 1; i < 3; ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&DeviceInfoList[i]);
        for (std::size_t b = 0; b < sizeof(FT_Device_Info_Node); ++b) ASSERT_EQ(bytes[b], 0) << i << ":" << b;
    }
}

TEST_F(DeviceListTest, ACountBeyondTheListIsNeverReadPastItsEnd) {
    sim::load_scenario_text("device loc=0x111 type=5\nlist_over_report 40\n");
    ReadDeviceCount(widgets);
    ReadDeviceInfoList(widgets);
    // One real device plus 40 over-reported gives 41, while the list was sized for the one counted
    // earlier. Code that walks the list has to stop at usable_device_count(), not at DeviceCount.
    EXPECT_EQ(DeviceCount, 41u);
    EXPECT_EQ(DeviceInfoList.size(), 1u);
    EXPECT_EQ(usable_device_count(), 1u);
    init();  // scans within the list only (AddressSanitizer would object otherwise)
    EXPECT_EQ(added_lines().back(), expected_texts::kPortNotFound.back());
}
