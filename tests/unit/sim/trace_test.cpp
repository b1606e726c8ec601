// The trace format is what end-to-end tests of the station compare against,
// so it is pinned down line by line here.
#include "sim_fixture.h"

namespace {

class Trace : public SimTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is then not run, so skipping the base
        // reset has no effect on the test.
        if (sizeof(void*) != 8) GTEST_SKIP() << "expected lines carry 64-bit handles";
        SimTest::SetUp();
    }
};

TEST_F(Trace, WholeProgrammingRun) {
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\" replace_after_programming\n");
    list_devices();
    FT_HANDLE handle = open_ok(0x121);
    read(handle);
    // The serial has CR, LF, a quote, a backslash and a byte above 0x7F, one for each kind of
    // escape in the trace.
    program(handle, "VEK\r\n\"\\\xff");
    FT_CyclePort(handle);
    FT_Close(handle);
    handle = open_ok(0x121);
    read(handle);
    FT_Close(handle);

    // Handles advance by 0x10 with each successful open, so the second open gets a new value even
    // though the first handle is closed.
    const std::string first = "0x00007ff000000010", second = "0x00007ff000000020";
    // The record in memory order, little-endian: deviceType 9, VendorId 0x0403, ProductId 0x6001,
    // SerNumEnable 1, MaxPower 100 (0x64). Four zero bytes and 15 more lead to InvertRTS at offset
    // 31, and 24 zero bytes complete the 56.
    const std::string eeprom = "09000000" "0304" "0160" "0100" "6400" "00000000" + std::string(30, '0') + "01" +
                               std::string(48, '0');
    const std::vector<std::string> expected = {
        "FT_CreateDeviceInfoList -> 0 count=1",
        "FT_GetDeviceInfoList count=1 -> 0 count=1 locs=0x00000121",
        "FT_OpenEx loc=0x00000121 flags=4 -> 0 handle=" + first,
        "FT_EEPROM_Read handle=" + first + " size=56 type=9 -> 0 serial=\"FT000001\"",
        "FT_EEPROM_Program handle=" + first + " size=56 eeprom=" + eeprom +
            " manufacturer=\"Korvane Devices\" manufacturer_id=\"\" description=\"TAMBRIX/PELVOD-USB\""
            " serial=\"VEK\\r\\n\\\"\\\\\\xff\" -> 0",
        "FT_CyclePort handle=" + first + " -> 0",
        "FT_Close handle=" + first + " -> 0",
        "FT_OpenEx loc=0x00000121 flags=4 -> 0 handle=" + second,
        "FT_EEPROM_Read handle=" + second + " size=56 type=9 -> 0 serial=\"VEK\\r\\n\\\"\\\\\\xff\"",
        "FT_Close handle=" + second + " -> 0 replaced serial=\"FT000002\"",
    };
    EXPECT_EQ(sim::trace(), expected);
}

TEST_F(Trace, FailuresAndMisuse) {
    sim::load_scenario_text(
        "device loc=0x80000121\n"
        "fail FT_CreateDeviceInfoList status=2 call=1 count=0\n"
        "fail FT_EEPROM_Read status=11 call=1\n");
    // The injected failure overwrites this 5 with its own count=0, which makes the null array in
    // the next call acceptable.
    std::uint32_t count = 5;
    FT_CreateDeviceInfoList(&count);
    FT_GetDeviceInfoList(nullptr, &count);
    FT_HANDLE handle = nullptr;
    // The low 32 bits match the device but the upper ones are set, as after sign extension. The
    // full value is compared, so nothing is found.
    FT_OpenEx(reinterpret_cast<void*>(std::uintptr_t{0xffffffff80000121u}), FT_OPEN_BY_LOCATION, &handle);
    FT_OpenEx(as_argument(0x80000121u), 1, &handle);
    handle = open_ok(0x80000121u);
    read(handle);
    FT_Close(handle);
    // The handle was valid once, so the trace marks this as a double close in addition to the
    // error status.
    FT_Close(handle);

    const std::string h = "0x00007ff000000010";
    const std::vector<std::string> expected = {
        "FT_CreateDeviceInfoList -> 2 injected count=0",
        "FT_GetDeviceInfoList count=0 -> 0 count=0",
        "FT_OpenEx loc=0xffffffff80000121 flags=4 -> 2",
        "FT_OpenEx loc=0x80000121 flags=1 -> 6",
        "FT_OpenEx loc=0x80000121 flags=4 -> 0 handle=" + h,
        "FT_EEPROM_Read handle=" + h + " size=56 type=9 -> 11 injected",
        "FT_Close handle=" + h + " -> 0",
        "FT_Close handle=" + h + " -> 1 double_close",
    };
    EXPECT_EQ(sim::trace(), expected);
}

}  // namespace
