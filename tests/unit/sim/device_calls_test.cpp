// FT_EEPROM_Read, FT_EEPROM_Program and FT_CyclePort on an open device.
#include "sim_fixture.h"

namespace {

// Checks reading, programming and cycling of an open simulated device, by the returned status and
// by what the simulator then stores for that location. The fixture loads two devices before each
// of its tests: the one at 0x121 is read and programmed, the one at 0x122 has another chip type
// and fails both calls. Once cycled, a handle is good only for closing, so new contents are read
// through a fresh one. The last two tests use the base fixture because they load scenarios of
// their own.
class DeviceCalls : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::load_scenario_text(
            "device loc=0x121 serial=\"FT000001\"\n"
            "device loc=0x122 type=5 serial=\"A5000001\"\n");
    }
};

TEST_F(DeviceCalls, ReadGivesFactoryRecordAndTexts) {
    const FT_HANDLE handle = open_ok(0x121);
    const ReadResult result = read(handle);
    ASSERT_EQ(result.status, FT_OK);
    EXPECT_EQ(result.record.deviceType, FT_DEVICE_X_SERIES);
    EXPECT_EQ(result.record.VendorId, 0x0403);
    EXPECT_EQ(result.record.ProductId, 0x6015);
    EXPECT_STREQ(result.manufacturer, "FTDI");
    EXPECT_STREQ(result.manufacturer_id, "FT");
    EXPECT_STREQ(result.description, "FT230X Basic UART");
    EXPECT_STREQ(result.serial, "FT000001");
    // Comparing raw bytes with the start of the stored EEPROM image also covers the record fields
    // that have no expectation of their own above.
    EXPECT_EQ(std::memcmp(&result.record, sim::device_at(0x121)->eeprom.data(), sizeof result.record), 0);
}

TEST_F(DeviceCalls, ReadAndProgramRejectBadParameters) {
    const FT_HANDLE handle = open_ok(0x121);
    struct Case {
        const char* what;
        std::uint32_t size;
        std::uint32_t record_type;
    };
    // Each case breaks one condition only: 56 bytes is the accepted size, so 55 and 57 sit on
    // either side of it, and the last two keep the size but give a wrong type.
    const Case cases[] = {
        {"size 55", 55, FT_DEVICE_X_SERIES},
        {"size 57", 57, FT_DEVICE_X_SERIES},
        {"record type unset", 56, 0},
        {"record type of another chip", 56, 5},
    };
    char text[FT_EEPROM_TEXT_BUFFER] = "x";
    for (const Case& c : cases) {
        // Larger than a record, so a call that believed the size of 57 would still stay inside the
        // array.
        std::uint8_t record[64]{};
        std::memcpy(record, &c.record_type, sizeof c.record_type);
        EXPECT_EQ(FT_EEPROM_Read(handle, record, c.size, text, text, text, text), FT_INVALID_PARAMETER) << c.what;
        EXPECT_EQ(FT_EEPROM_Program(handle, record, c.size, text, text, text, text), FT_INVALID_PARAMETER) << c.what;
    }
    FT_EEPROM_X_SERIES record = station_record();
    EXPECT_EQ(FT_EEPROM_Read(handle, &record, sizeof record, text, text, text, nullptr), FT_INVALID_PARAMETER);
    // The terminator lies one byte past a full text buffer, so no terminator is found within the
    // allowed length and the text must be refused.
    char too_long[FT_EEPROM_TEXT_BUFFER + 1];
    std::memset(too_long, 'S', FT_EEPROM_TEXT_BUFFER);
    too_long[FT_EEPROM_TEXT_BUFFER] = '\0';
    EXPECT_EQ(FT_EEPROM_Program(handle, &record, sizeof record, text, text, text, too_long), FT_INVALID_PARAMETER);
    EXPECT_FALSE(sim::device_at(0x121)->programmed) << "a rejected write stores nothing";
}

TEST_F(DeviceCalls, ChipOfAnotherFamilyFailsReadAndProgram) {
    const FT_HANDLE handle = open_ok(0x122);
    ReadResult result = read(handle);
    EXPECT_EQ(result.status, FT_EEPROM_READ_FAILED);
    EXPECT_STREQ(result.serial, "") << "a failed read leaves the buffers alone";
    EXPECT_EQ(program(handle, "VEK00000001"), FT_EEPROM_WRITE_FAILED);
    EXPECT_EQ(sim::device_at(0x122)->serial, "A5000001");
}

// The write is looked at twice without a cycle in between: first in the simulator's own state once
// the handle is closed, then through the API on a second handle.
TEST_F(DeviceCalls, ProgrammedEepromPersistsAcrossCloseAndReopen) {
    FT_HANDLE handle = open_ok(0x121);
    ASSERT_EQ(program(handle, "VEK65F45B68"), FT_OK);
    ASSERT_EQ(FT_Close(handle), FT_OK);

    const auto stored = sim::device_at(0x121);
    // Has to stop the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->programmed);
    EXPECT_EQ(stored->serial, "VEK65F45B68");
    EXPECT_EQ(stored->manufacturer, "Korvane Devices");
    EXPECT_EQ(stored->manufacturer_id, "");
    EXPECT_EQ(stored->description, "TAMBRIX/PELVOD-USB");
    const FT_EEPROM_X_SERIES expected = station_record();
    EXPECT_EQ(std::memcmp(stored->eeprom.data(), &expected, sizeof expected), 0);

    handle = open_ok(0x121);
    const ReadResult result = read(handle);
    EXPECT_STREQ(result.serial, "VEK65F45B68");
    EXPECT_STREQ(result.manufacturer_id, "");
    EXPECT_EQ(result.record.ProductId, 0x6001);
}

TEST_F(DeviceCalls, CycledHandleOnlyCloses) {
    const FT_HANDLE handle = open_ok(0x121);
    ASSERT_EQ(program(handle, "VEK00000002"), FT_OK);
    ASSERT_EQ(FT_CyclePort(handle), FT_OK);

    EXPECT_EQ(read(handle).status, FT_IO_ERROR);
    EXPECT_EQ(program(handle, "VEK00000003"), FT_IO_ERROR);
    EXPECT_EQ(FT_CyclePort(handle), FT_IO_ERROR);
    FT_HANDLE other = nullptr;
    EXPECT_EQ(open(0x121, other), FT_DEVICE_NOT_OPENED) << "taken until the stale handle is closed";
    EXPECT_EQ(sim::unknown_handle_count(), 0u) << "a cycled handle is still a known one";

    EXPECT_EQ(FT_Close(handle), FT_OK);
    other = open_ok(0x121);
    EXPECT_STREQ(read(other).serial, "VEK00000002") << "re-enumerated with the new EEPROM";
}

TEST_F(SimTest, TextsCarryArbitraryBytes) {
    // Escapes are undone twice, first by the compiler and then by the scenario parser: four
    // backslashes here are two in the scenario and one in the device's text. The # stands inside
    // the quotes and so belongs to the serial.
    sim::load_scenario_text(
        "device loc=1 manufacturer=\"A\\r\\nB\" description=\"back\\\\slash \\\"q\\\"\" serial=\"\\xff\\x80\\t#\"\n");
    const ReadResult result = read(open_ok(1));
    EXPECT_STREQ(result.manufacturer, "A\r\nB");
    EXPECT_STREQ(result.description, "back\\slash \"q\"");
    EXPECT_STREQ(result.serial, "\xff\x80\t#");
}

TEST_F(SimTest, SixtyFourByteSerialFillsTheBufferWithoutTerminator) {
    const std::string serial(FT_EEPROM_TEXT_BUFFER, 'S');
    sim::load_scenario_text("device loc=1 serial=\"" + serial + "\"\n");
    const ReadResult result = read(open_ok(1));
    ASSERT_EQ(result.status, FT_OK);
    // The length is passed explicitly because the 64 characters leave no room for a terminator;
    // treating the buffer as a C string would read past its end.
    EXPECT_EQ(std::string(result.serial, sizeof result.serial), serial);
}

}  // namespace
