// Opening by location, and what a station that mishandles handles runs into.
#include "sim_fixture.h"

namespace {

// Opens devices by location and then misuses the handles, checking the status of each call and the
// simulator's counters of open handles, double closes and unknown handles. The fixture loads two
// devices whose locations differ only in the top bit, which brings out mistakes in widening a
// 32-bit location to a pointer. A handle moves from open to closed and its value is not reused,
// which lets a repeated close be told apart from a handle that was never given out.
class Handles : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::load_scenario_text("device loc=0x121\ndevice loc=0x80000121\n");
    }
};

TEST_F(Handles, OpenGivesDistinctHandlesThatDoNotFitIn32Bits) {
    const FT_HANDLE first = open_ok(0x121);
    const FT_HANDLE second = open_ok(0x80000121);
    EXPECT_NE(first, second);
    EXPECT_NE(first, nullptr);
    if (sizeof(void*) == 8) {
        // A station that keeps handles in 32 bits must fail visibly.
        EXPECT_GT(reinterpret_cast<std::uint64_t>(first), 0xffffffffull);
        // Cutting off the upper half leaves a different value, because the handle is above
        // 0xffffffff, and the device stays open as the count below shows.
        EXPECT_EQ(FT_Close(reinterpret_cast<FT_HANDLE>(reinterpret_cast<std::uintptr_t>(first) & 0xffffffffu)),
                  FT_INVALID_HANDLE);
    }
    EXPECT_EQ(sim::open_handle_count(), 2u);
}

TEST_F(Handles, OpenRejections) {
    struct Case {
        const char* what;
        std::uintptr_t argument;
        std::uint32_t flags;
        FT_STATUS expected;
    };
    const Case cases[] = {
        {"serial-number flag", 0x121, 1, FT_INVALID_PARAMETER},
        {"description flag", 0x121, 2, FT_INVALID_PARAMETER},
        {"no device there", 0x122, FT_OPEN_BY_LOCATION, FT_DEVICE_NOT_FOUND},
        {"location 0", 0, FT_OPEN_BY_LOCATION, FT_DEVICE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Set to null afresh for each case, so the check after the call shows that a rejected open
        // hands nothing out.
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_OpenEx(reinterpret_cast<void*>(c.argument), c.flags, &handle), c.expected) << c.what;
        EXPECT_EQ(handle, nullptr) << c.what;
    }
    EXPECT_EQ(FT_OpenEx(as_argument(0x121), FT_OPEN_BY_LOCATION, nullptr), FT_INVALID_PARAMETER);
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(Handles, SignExtendedHighLocationFindsNoDevice) {
    if (sizeof(void*) != 8) GTEST_SKIP() << "a 32-bit pointer has no room for sign extension";
    // As a signed 32-bit value 0x80000121 is negative, so widening it gives 0xFFFFFFFF80000121.
    // That is no device's location, although its low half matches one; the same location without
    // the extension opens below.
    const auto extended = static_cast<std::uintptr_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(0x80000121u)));
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(FT_OpenEx(reinterpret_cast<void*>(extended), FT_OPEN_BY_LOCATION, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(open(0x80000121u, handle), FT_OK);
}

TEST_F(Handles, DeviceCanBeOpenedOnlyOnceAtATime) {
    const FT_HANDLE handle = open_ok(0x121);
    FT_HANDLE again = nullptr;
    EXPECT_EQ(open(0x121, again), FT_DEVICE_NOT_OPENED);
    ASSERT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(open(0x121, again), FT_OK);
    EXPECT_NE(again, handle) << "a closed handle is never handed out again";
}

TEST_F(SimTest, BusyDeviceCannotBeOpened) {
    sim::load_scenario_text("device loc=0x121 busy\n");
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(open(0x121, handle), FT_DEVICE_NOT_OPENED);
}

TEST_F(Handles, SecondCloseIsCountedAsDoubleClose) {
    const FT_HANDLE handle = open_ok(0x121);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
    // Three closes of one handle: the first is valid and the other two are counted, apart from the
    // unknown handles.
    EXPECT_EQ(sim::double_close_count(), 2u);
    EXPECT_EQ(sim::unknown_handle_count(), 0u);
    EXPECT_EQ(sim::open_handle_count(), 0u);
}

TEST_F(Handles, EveryCallRejectsHandlesThatAreNotOpen) {
    const FT_HANDLE closed = open_ok(0x121);
    ASSERT_EQ(FT_Close(closed), FT_OK);
    const FT_HANDLE never_issued = reinterpret_cast<FT_HANDLE>(std::uintptr_t{0x1234560});
    FT_EEPROM_X_SERIES record = station_record();
    char text[FT_EEPROM_TEXT_BUFFER] = "x";
    // Tallies the rejected calls: three handles with three calls each make 9, and the two closes
    // after the loop bring the expected count to 11. The closed handle is not closed again, as
    // that would go to the double-close counter instead.
    std::size_t uses = 0;
    for (const FT_HANDLE handle : {closed, never_issued, FT_HANDLE{}}) {
        EXPECT_EQ(FT_EEPROM_Read(handle, &record, sizeof record, text, text, text, text), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_EEPROM_Program(handle, &record, sizeof record, text, text, text, text), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_CyclePort(handle), FT_INVALID_HANDLE);
        uses += 3;
    }
    EXPECT_EQ(FT_Close(never_issued), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(nullptr), FT_INVALID_HANDLE);
    EXPECT_EQ(sim::unknown_handle_count(), uses + 2);
    EXPECT_EQ(sim::double_close_count(), 0u);
}

TEST_F(Handles, ResetForgetsHandlesAndCounters) {
    const FT_HANDLE handle = open_ok(0x121);
    FT_Close(handle);
    // This second close raises the double-close counter, so the zero expected below can only come
    // from the reset. The loaded devices are gone afterwards too.
    FT_Close(handle);
    sim::reset();
    EXPECT_EQ(sim::double_close_count(), 0u);
    EXPECT_EQ(sim::open_handle_count(), 0u);
    EXPECT_TRUE(sim::trace().empty());
    EXPECT_FALSE(sim::device_at(0x121));
}

}  // namespace
