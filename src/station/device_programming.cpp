// Program: write the template, the texts and a fresh serial number into the
// device at the programming port, power-cycle it and verify the serial number.
#include <cstdint>
#include <string>

#include "eeprom_template.h"
#include "ftd2xx.h"
#include "location_text.h"
#include "platform.h"
#include "read_buffer.h"
#include "seconds_count.h"
#include "tform1.h"

namespace {

constexpr unsigned kCycleSettleMilliseconds = 2000;

std::string withStatus(const char* text, FT_STATUS status) { return text + std::to_string(status); }

// The library takes its texts as writable pointers; hand it copies.
struct ProgramTexts {
    std::string manufacturer = kManufacturerText;
    std::string manufacturerId = kManufacturerIdText;
    std::string description = kProductDescriptionText;
    std::string serial;
};

}  // namespace

void TForm1::BitBtn2Click(tk::Control*) {
    char manufacturer[FT_EEPROM_TEXT_BUFFER] = {};
    char manufacturerId[FT_EEPROM_TEXT_BUFFER] = {};
    char description[FT_EEPROM_TEXT_BUFFER] = {};
    char serial[FT_EEPROM_TEXT_BUFFER] = {};
    FT_HANDLE handle = nullptr;
    FT_EEPROM_X_SERIES eeprom{};
    const std::int64_t startStamp = SecondsCount(platform::localNow());

    const std::uint32_t location = LocationFromText(LocEdit->text(), BuildIntegerRange());
    void* locationArgument = reinterpret_cast<void*>(static_cast<std::uintptr_t>(location));
    auto add = [this](const std::string& line) { Memo1->lines().Add(line); };

    add("");
    add("Programming device ...");

    FT_STATUS status = FT_OpenEx(locationArgument, FT_OPEN_BY_LOCATION, &handle);
    if (status != FT_OK) {
        add(withStatus("Open device command failed: ", status));
        return;
    }
    eeprom.deviceType = FT_DEVICE_X_SERIES;
    status = FT_EEPROM_Read(handle, &eeprom, sizeof eeprom, manufacturer, manufacturerId, description, serial);
    log("Old SN: " + BufferText(serial));
    if (status != FT_OK) {
        add(withStatus("Read EEPROM command failed. Possibly not FT-x device: ", status));
        FT_Close(handle);
        return;
    }

    eeprom = EepromTemplate();
    ProgramTexts texts;
    texts.serial = SerialNumberFromCount(SecondsCount(platform::localNow()));
    add("SN: " + texts.serial);
    status = FT_EEPROM_Program(handle, &eeprom, sizeof eeprom, texts.manufacturer.data(),
                               texts.manufacturerId.data(), texts.description.data(), texts.serial.data());
    if (status != FT_OK) {
        add(withStatus("Program EEPROM command failed: ", status));
        FT_Close(handle);
        return;
    }
    status = FT_CyclePort(handle);
    if (status != FT_OK) {
        add(withStatus("Cycle command failed: ", status));
        FT_Close(handle);
        return;
    }
    // The adapter leaves the bus and enumerates again; give it time.
    platform::sleepMilliseconds(kCycleSettleMilliseconds);
    status = FT_Close(handle);
    if (status != FT_OK) {
        add(withStatus("Close command failed: ", status));
        return;
    }

    add("Verifying ...");
    status = FT_OpenEx(locationArgument, FT_OPEN_BY_LOCATION, &handle);
    if (status != FT_OK) {
        add(withStatus("Open device command failed: ", status));
        return;
    }
    eeprom.deviceType = FT_DEVICE_X_SERIES;
    status = FT_EEPROM_Read(handle, &eeprom, sizeof eeprom, manufacturer, manufacturerId, description, serial);
    if (status != FT_OK) {
        add(withStatus("Read EEPROM command failed. Possibly not FT-x device: ", status));
        FT_Close(handle);
        return;
    }
    if (!SerialMatches(texts.serial, serial)) {
        // The read succeeded, so the status shown here is always 0.
        add(withStatus("Programming failed. SN does not match !!: ", status));
        FT_Close(handle);
        return;
    }
    status = FT_Close(handle);
    if (status != FT_OK) {
        add(withStatus("Close command failed: ", status));
        return;
    }
    add("Programming [ OK ]. SN: " + texts.serial);
    add("Elappsed time: " + std::to_string(SecondsCount(platform::localNow()) - startStamp));
    log("New SN: " + texts.serial);
}
