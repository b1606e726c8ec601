// What progtool-records reads out of the stations' logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform.h"

// One log file of one station, as the findings and the CSV name it.
struct LogFileInfo {
    std::size_t station = 0;
    std::string shown_path;  // the station's folder as given, then logs/<name>
    std::string name;        // the file's name
    std::optional<platform::LocalTime> init_time;  // from the name; nothing when it is no stamp
};

// One "Old SN" line and the "New SN" line that belongs to it, if any.
struct AdapterRecord {
    std::uint32_t file = 0;
    std::uint32_t old_serial_line = 0;
    std::optional<std::uint32_t> location;  // of the "Log started" line before it
    std::string old_serial;                 // as the log holds it (escaped), bytes >= 0x80 escaped too
    std::string new_serial;                 // empty when the run wrote none
    std::uint32_t new_serial_line = 0;
    std::uint32_t count = 0;                // the seconds count the new serial number carries
};

// A new serial number where it was written: enough to name its record.
struct SerialUse {
    std::uint32_t count = 0;
    std::uint32_t file = 0;
    std::uint32_t line = 0;  // of its "New SN" line
};

struct ClockSetBack {
    SerialUse previous;
    SerialUse earlier;
};

// One unreadable line, or a run of lines one after another with the same reason.
struct UnreadableLine {
    std::uint32_t file = 0;
    std::uint32_t line = 0;  // 0: the file as a whole
    std::uint32_t last_line = 0;
    std::string reason;
};
