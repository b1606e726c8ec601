// The run's first look at a log file, before it is read: which file it is
// and how long it is then (every later reading of the run stops at that
// length, so a log that grows meanwhile is one and the same record in the
// summary, the CSV and the lookup), the seconds count of its last "New SN"
// (with its INIT stamp, the time it covers: how its station's files were
// written), the location ID of its first line (which station program wrote
// it) and the first run's old serial number (a number from its own clock's
// future: written before a set-back).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "reading/line_reader.h"
#include "system/system_files.h"

struct SeenFile {
    bool seen = false;  // opened at the first look; else read as it is found later
    system_files::FileFacts identity;
    std::uint64_t length = 0;
    std::optional<std::uint32_t> location;    // its first line's, "Log started. Location ID:..."
    std::optional<std::uint32_t> first_read;  // the count of its first run's old serial number, of the station's form
    std::optional<std::uint32_t> last_given;  // the count of its last whole "New SN" line

    std::uint64_t reading_limit() const { return seen ? length : LineReader::kWholeFile; }
};

SeenFile first_look(const std::filesystem::path& path);

// Opens a file again for a later reading. Null with errno set when it cannot
// be opened; null with WHY when it is not the file first seen any more
// (another file put in its place, or cut shorter): its lines then would be
// another record's.
OpenLogFile open_as_seen(const std::filesystem::path& path, const SeenFile& seen, std::string& why);
