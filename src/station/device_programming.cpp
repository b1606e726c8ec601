// Program: write the template, the texts and a fresh serial number into the
// device at the programming port, power-cycle it and verify the serial number.
#include <cstdint>
#include <functional>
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

// What one step of a programming run does on failure: the line it adds
// (the failing status follows it) and whether the device is closed then.
struct Step {
    const char* failure;
    bool closeOnFailure;
    std::function<bool()> run;  // true when the step succeeded
};

}  // namespace

void TForm1::BitBtn2Click(tk::Control*) {
    char manufacturer[FT_EEPROM_TEXT_BUFFER] = {};
    char manufacturerId[FT_EEPROM_TEXT_BUFFER] = {};
    char description[FT_EEPROM_TEXT_BUFFER] = {};
    char serial[FT_EEPROM_TEXT_BUFFER] = {};
    FT_HANDLE handle = nullptr;
    FT_EEPROM_X_SERIES eeprom{};
    FT_STATUS status = FT_OK;
    ProgramTexts texts;
    const std::int64_t startStamp = SecondsCount(platform::localNow());

    const std::uint32_t location = LocationFromText(LocEdit->text(), BuildIntegerRange());
    void* locationArgument = reinterpret_cast<void*>(static_cast<std::uintptr_t>(location));
    auto add = [this](const std::string& line) { Memo1->addLine(line); };
    auto succeeded = [&status](FT_STATUS result) { return (status = result) == FT_OK; };
    auto open = [&] { return succeeded(FT_OpenEx(locationArgument, FT_OPEN_BY_LOCATION, &handle)); };
    auto read = [&] {
        eeprom.deviceType = FT_DEVICE_X_SERIES;
        return succeeded(
            FT_EEPROM_Read(handle, &eeprom, sizeof eeprom, manufacturer, manufacturerId, description, serial));
    };
    const char* const kOpenFailed = "Open device command failed: ";
    const char* const kReadFailed = "Read EEPROM command failed. Possibly not FT-x device: ";
    const char* const kCloseFailed = "Close command failed: ";

    // The run in order; the first step that fails ends it.
    const Step steps[] = {
        {kOpenFailed, false, open},
        {kReadFailed, true, [&] {
             const bool ok = read();
             log("Old SN: " + BufferText(serial));  // whatever the read brought
             return ok;
         }},
        {"Program EEPROM command failed: ", true, [&] {
             eeprom = EepromTemplate();
             texts.serial = SerialNumberFromCount(SecondsCount(platform::localNow()));
             add("SN: " + texts.serial);
             return succeeded(FT_EEPROM_Program(handle, &eeprom, sizeof eeprom, texts.manufacturer.data(),
                                                texts.manufacturerId.data(), texts.description.data(),
                                                texts.serial.data()));
         }},
        {"Cycle command failed: ", true, [&] { return succeeded(FT_CyclePort(handle)); }},
        {kCloseFailed, false, [&] {
             // The adapter leaves the bus and enumerates again; give it time.
             platform::sleepMilliseconds(kCycleSettleMilliseconds);
             return succeeded(FT_Close(handle));
         }},
        {kOpenFailed, false, [&] {
             add("Verifying ...");
             return open();
         }},
        {kReadFailed, true, read},
        // The read succeeded, so the status shown here is always 0.
        {"Programming failed. SN does not match !!: ", true, [&] { return SerialMatches(texts.serial, serial); }},
        {kCloseFailed, false, [&] { return succeeded(FT_Close(handle)); }},
    };

    add("");
    add("Programming device ...");
    for (const Step& step : steps) {
        if (step.run()) continue;
        add(withStatus(step.failure, status));
        if (step.closeOnFailure) FT_Close(handle);
        return;
    }
    add("Programming [ OK ]. SN: " + texts.serial);
    add("Elappsed time: " + std::to_string(SecondsCount(platform::localNow()) - startStamp));
    log("New SN: " + texts.serial);
}
