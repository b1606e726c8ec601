// Control side of the simulated driver library: tests (and the DLL's
// start-up) set up devices and failures here, then drive the seven FT_*
// calls and inspect what they did. All functions act on one process-wide
// simulator, the same one the FT_* calls use; they are thread-safe.
#pragma once

#include "ftd2xx.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A scenario that does not parse, or a device that cannot be added.
// The message names the offending line ("line 3: ...") where there is one.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using EepromBytes = std::array<std::uint8_t, sizeof(FT_EEPROM_X_SERIES)>;

// One adapter to attach. Unset texts and EEPROM take the factory defaults of
// its type; an unset serial takes the next factory serial ("FT" + 6 digits).
struct DeviceSpec {
    std::uint32_t location = 0;
    std::uint32_t type = FT_DEVICE_X_SERIES;
    std::optional<std::uint32_t> id;
    std::optional<std::string> manufacturer;
    std::optional<std::string> manufacturer_id;
    std::optional<std::string> description;
    std::optional<std::string> serial;
    std::optional<EepromBytes> eeprom;
    // Once programmed, FT_EEPROM_Read reports this serial instead of the stored one.
    std::optional<std::string> readback_serial;
    // After a completed programming run the adapter is swapped for a fresh one.
    bool replace_after_programming = false;
    // Held open by someone else: listed as open, FT_OpenEx fails.
    bool busy = false;
    // Hot-plug between the two list calls: attaches / detaches right after
    // the first successful FT_CreateDeviceInfoList has counted.
    bool appears_after_count = false;
    bool vanishes_after_count = false;
    // What a line PC sees after FT_CyclePort: the adapter is off the bus (not
    // listed, FT_OpenEx answers FT_DEVICE_NOT_FOUND) for this many
    // milliseconds of the simulator's clock, or for good.
    std::optional<std::uint32_t> off_bus_milliseconds;
    bool never_back = false;
    // FT_EEPROM_Program stores what it is given but answers this status.
    std::optional<std::uint32_t> program_lands_but_answers;
    // FT_EEPROM_Program answers FT_OK but the EEPROM keeps what it held.
    bool program_does_not_land = false;
};

enum class Call {
    CreateDeviceInfoList,
    GetDeviceInfoList,
    OpenEx,
    EepromRead,
    EepromProgram,
    CyclePort,
    Close,
};

// Makes a call return `status` (and do nothing else) on its nth call,
// counted from 1 since the last reset, or on every call when nth is 0.
// For the two list calls, `count` is what the count is left at.
struct Failure {
    Call call = Call::OpenEx;
    FT_STATUS status = FT_OTHER_ERROR;
    std::uint32_t nth = 0;
    std::optional<std::uint32_t> count;
};

struct DeviceState {
    std::uint32_t location = 0;
    std::uint32_t type = 0;
    bool attached = false;  // false before an appearing device arrives / after one vanished
    bool open = false;
    bool programmed = false;  // FT_EEPROM_Program succeeded on this adapter
    EepromBytes eeprom{};
    std::string manufacturer;
    std::string manufacturer_id;
    std::string description;
    std::string serial;
};

// The simulator's clock in milliseconds, which times an adapter's absence
// after a power cycle. By default a steady clock (real time, as the station
// under Wine meets it); native tests hand it the clock their sleeps move.
// An empty function restores the default.
void set_clock(std::function<std::uint64_t()> milliseconds);

// Back to no devices, no failures, empty trace, zero counters, handle and
// factory-serial numbering restarted.
void reset();

// Replace the whole simulated world with a scenario. Throws ScenarioError and
// leaves the current world untouched if the text does not parse.
void load_scenario_text(const std::string& text);
void load_scenario_file(const std::string& path);

// Throws ScenarioError if a device already sits at that location.
void add_device(const DeviceSpec& spec);
void inject_failure(const Failure& failure);
// FT_GetDeviceInfoList reports this many entries more than it wrote.
void set_list_over_report(std::uint32_t extra);

std::optional<DeviceState> device_at(std::uint32_t location);

// One line per FT_* call, in call order (format: see README.md).
std::vector<std::string> trace();

std::size_t open_handle_count();
// FT_Close on a handle already closed.
std::size_t double_close_count();
// Any other call with a handle that is not open (never issued, or closed).
std::size_t unknown_handle_count();

}  // namespace sim
