/*
 * Supplies the values a new adapter starts with: the EEPROM image, the device id and the texts,
 * picked by device type or by a running number. No state is kept, so equal arguments give equal
 * results. The two serial functions undo each other for numbers up to 999999.
 */
#include "factory_defaults.h"

#include <cstdio>
#include <cstring>

namespace sim {

EepromBytes factory_eeprom(std::uint32_t device_type) {
    FT_EEPROM_X_SERIES record{};
    record.deviceType = device_type;
    record.VendorId = 0x0403;
    record.ProductId = 0x6015;
    record.SerNumEnable = 1;
    record.MaxPower = 90;
    record.RemoteWakeup = 1;
    record.ACDriveCurrent = 4;
    record.ADDriveCurrent = 4;
    record.Cbus0 = 3;  // TX/RX LED
    record.Cbus1 = 5;  // sleep
    record.Cbus2 = 4;  // power enable
    record.Cbus3 = 9;  // TX enable
    record.DriverType = FT_DRIVER_TYPE_D2XX;
    EepromBytes bytes{};
    // EepromBytes is as long as the record, so this copies the whole struct in its memory layout.
    std::memcpy(bytes.data(), &record, bytes.size());
    return bytes;
}

std::uint32_t factory_device_id(std::uint32_t device_type) {
    return device_type == FT_DEVICE_X_SERIES ? 0x04036015u : 0x04036001u;
}

std::string factory_manufacturer() { return "FTDI"; }

std::string factory_manufacturer_id() { return "FT"; }

std::string factory_description(std::uint32_t device_type) {
    return device_type == FT_DEVICE_X_SERIES ? "FT230X Basic UART" : "USB Serial Converter";
}

// Numbers wrap at one million: 1000001 gives "FT000001" again.
std::string factory_serial(std::uint32_t number) {
    char text[16];
    // NOLINTNEXTLINE(cert-err33-c): "FT" and at most six digits always fit the buffer.
    std::snprintf(text, sizeof text, "FT%06u", static_cast<unsigned>(number % 1000000u));
    return text;
}

std::uint32_t factory_serial_number(const std::string& serial) {
    // "FT000000" also yields 0, so 0 cannot tell that serial from foreign text.
    if (serial.size() != 8 || serial.compare(0, 2, "FT") != 0) return 0;
    std::uint32_t number = 0;
    for (std::size_t i = 2; i < serial.size(); ++i) {
        if (serial[i] < '0' || serial[i] > '9') return 0;
        number = number * 10 + static_cast<std::uint32_t>(serial[i] - '0');
    }
    return number;
}

}  // namespace sim
