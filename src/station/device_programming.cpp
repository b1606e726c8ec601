// Program: write the template, the texts and a fresh serial number into the
// device at the programming port, power-cycle it and verify the serial number.
#include <cstdint>
#include <functional>
#include <string>

#include "eeprom_template.h"
#include "ftd2xx.h"
#include "location_text.h"
#include "log_format.h"
#include "platform.h"
#include "read_buffer.h"
#include "reopen_after_cycle.h"
#include "seconds_count.h"
#include "tform1.h"

namespace {

constexpr unsigned kCycleSettleMilliseconds = 2000;

std::string with_status(const char* text, FT_STATUS status) { return text + std::to_string(status); }

// The lines the run has added reach the message list and are drawn before the
// thread blocks: the operator sees "Programming device ..." and the serial
// number during the wait after the cycle, "Verifying ..." while the adapter is late.
void show_before_waiting(tk::Form& form) {
    form.show_progress();
    platform::repaint_windows();
}

// The library takes its texts as writable pointers; hand it copies.
struct ProgramTexts {
    std::string manufacturer = kManufacturerText;
    std::string manufacturer_id = kManufacturerIdText;
    std::string description = kProductDescriptionText;
    std::string serial;
};

// One step of a programming run: what it is, the line it adds on failure
// (the failing status follows it; none for a step that cannot fail) and
// whether the device is closed then.
struct Step {
    const char* name;
    const char* failure;
    bool close_on_failure;
    std::function<bool()> run;  // true when the step succeeded
};

}  // namespace

void TForm1::BitBtn2Click(tk::Control*) {
    // What Windows shows the operator when the PC is shut down meanwhile.
    const tk::BusyScope busy(*this, "An adapter is being programmed. Wait until the run ends.");
    char manufacturer[FT_EEPROM_TEXT_BUFFER] = {};
    char manufacturer_id[FT_EEPROM_TEXT_BUFFER] = {};
    char description[FT_EEPROM_TEXT_BUFFER] = {};
    char serial[FT_EEPROM_TEXT_BUFFER] = {};
    FT_HANDLE handle = nullptr;
    FT_EEPROM_X_SERIES eeprom{};
    FT_STATUS status = FT_OK;
    ProgramTexts texts;
    const std::int64_t start_stamp = seconds_count(platform::local_now());

    const std::uint32_t location = location_from_text(LocEdit->text(), build_integer_range());
    void* location_argument = reinterpret_cast<void*>(static_cast<std::uintptr_t>(location));
    auto add = [this](const std::string& line) { Memo1->add_line(line); };
    auto succeeded = [&status](FT_STATUS result) { return (status = result) == FT_OK; };
    auto open_status = [&] { return FT_OpenEx(location_argument, FT_OPEN_BY_LOCATION, &handle); };
    auto open = [&] { return succeeded(open_status()); };
    std::uint64_t wait_ended = 0;
    auto read = [&] {
        eeprom.deviceType = FT_DEVICE_X_SERIES;
        return succeeded(
            FT_EEPROM_Read(handle, &eeprom, sizeof eeprom, manufacturer, manufacturer_id, description, serial));
    };
    const char* const kOpenFailed = "Open device command failed: ";
    const char* const kReadFailed = "Read EEPROM command failed. Possibly not FT-x device: ";
    const char* const kCloseFailed = "Close command failed: ";

    // The run in order; the first step that fails ends it.
    const Step steps[] = {
        {"open the adapter", kOpenFailed, false, open},
        {"read its old serial number", kReadFailed, true, [&] {
             const bool ok = read();
             log(old_serial_line(buffer_text(serial)));  // whatever the read brought
             return ok;
         }},
        {"program the EEPROM", "Program EEPROM command failed: ", true, [&] {
             eeprom = eeprom_template();
             texts.serial = serial_number_from_count(seconds_count(platform::local_now()));
             add("SN: " + texts.serial);
             return succeeded(FT_EEPROM_Program(handle, &eeprom, sizeof eeprom, texts.manufacturer.data(),
                                                texts.manufacturer_id.data(), texts.description.data(),
                                                texts.serial.data()));
         }},
        {"power-cycle the port", "Cycle command failed: ", true, [&] { return succeeded(FT_CyclePort(handle)); }},
        // The adapter leaves the bus and enumerates again; give it time.
        {"wait for the adapter", nullptr, false, [&] {
             show_before_waiting(*this);
             platform::sleep_milliseconds(kCycleSettleMilliseconds);
             wait_ended = platform::steady_milliseconds();
             return true;
         }},
        {"close it", kCloseFailed, false, [&] { return succeeded(FT_Close(handle)); }},
        {"say it is verified now", nullptr, false, [&] {
             add("Verifying ...");
             return true;
         }},
        {"open it again once it is back", kOpenFailed, false,
         [&] { return succeeded(open_when_back(open_status, wait_ended, [this] { show_before_waiting(*this); })); }},
        {"read the serial number back", kReadFailed, true, read},
        // The read succeeded, so the status shown here is always 0.
        {"compare the serial numbers", "Programming failed. SN does not match !!: ", true,
         [&] { return serial_matches(texts.serial, serial); }},
        {"close it", kCloseFailed, false, [&] { return succeeded(FT_Close(handle)); }},
    };

    add("");
    add("Programming device ...");
    for (const Step& step : steps) {
        if (step.run()) continue;
        add(with_status(step.failure, status));
        if (step.close_on_failure) FT_Close(handle);
        return;
    }
    add("Programming [ OK ]. SN: " + texts.serial);
    add("Elappsed time: " + std::to_string(seconds_count(platform::local_now()) - start_stamp));
    log(new_serial_line(texts.serial));
}
