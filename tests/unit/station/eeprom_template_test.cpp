#include "eeprom_template.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

TEST(EepromTemplate, ExactBytesOfTheRecord) {
    // Little-endian, as both targets store it.
    const std::array<std::uint8_t, 56> expected = {
        9, 0, 0, 0,     // deviceType: FT-X
        0x03, 0x04,     // VendorId 0x0403
        0x01, 0x60,     // ProductId 0x6001
        1, 0,           // SerNumEnable, padding
        100, 0,         // MaxPower 100 mA
        0, 0, 0, 0,     // SelfPowered, RemoteWakeup, PullDownEnable, padding
        0, 0, 4,        // ACSlowSlew, ACSchmittInput, ACDriveCurrent
        0, 0, 4,        // ADSlowSlew, ADSchmittInput, ADDriveCurrent
        0, 1, 2, 8, 0, 0, 0,      // Cbus0..Cbus6
        0, 0, 1, 0, 0, 0, 0, 0,   // InvertTXD, RXD, RTS, CTS, DTR, DSR, DCD, RI
        0, 0, 0,        // BCDEnable, BCDForceCbusPWREN, BCDDisableSleep
        0, 0, 0, 0,     // I2CSlaveAddress, padding
        0, 0, 0, 0,     // I2CDeviceId
        0, 0, 0, 0, 0, 0,  // I2CDisableSchmitt, FT1248Cpol/Lsb/FlowControl, RS485EchoSuppress, PowerSaveEnable
        0, 0,           // DriverType D2XX, padding
    };
    const FT_EEPROM_X_SERIES record = eeprom_template();
    std::array<std::uint8_t, sizeof record> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], expected[i]) << "offset " << i;
}

TEST(EepromTemplate, FixedTexts) {
    EXPECT_EQ(std::string(kManufacturerText), "Korvane Systems");
    EXPECT_EQ(std::strlen(kManufacturerText), 15u);
    EXPECT_EQ(std::string(kManufacturerIdText), "");
    EXPECT_EQ(std::string(kProductDescriptionText), "TAMBRIX/PELVOD-USB");
}

}  // namespace
