// Where a station's log files are, and which they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"

// A folder that cannot be read: the run cannot say what the line did.
class FolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StationSource {
    std::string name;
    std::filesystem::path logs;
    std::string shown_logs;  // the logs folder as the report names it
};

// The folder's "logs" if it has one, else the folder itself; the name is
// given, or the station folder's own. Throws FolderError.
StationSource resolve_station(const StationArgument& argument);

struct LogFileEntry {
    std::filesystem::path path;
    std::string name;
    std::uint64_t size = 0;
};

// The *.log files in the folder, in the order of their names. Throws FolderError.
std::vector<LogFileEntry> list_log_files(const StationSource& station);
