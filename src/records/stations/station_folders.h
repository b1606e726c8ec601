// Where a station's log files are, and which they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "platform.h"
#include "reading/first_look.h"
#include "system/system_files.h"

// A folder that cannot be read: the run cannot say what the line did.
class FolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StationSource {
    std::string name;
    std::string argument;  // as the command line gave it, for messages
    std::filesystem::path logs;
    std::string shown_logs;  // the logs folder as the report names it
    system_files::FileFacts logs_folder;
};

// The folder's "logs" if it has one; else the folder itself if it is named
// "logs" or holds log files. The name is given, or the station folder's own.
// Throws FolderError, also for a folder that holds neither: reading nothing
// there would report a clean line.
StationSource resolve_station(const StationArgument& argument);

struct LogFileEntry {
    std::filesystem::path path;  // as the system's calls take it
    std::string name;
    const char* problem = nullptr;  // why it is not read: a finding
    SeenFile seen;                  // the run's first look at it
};

// The INIT time a log file's name gives; nothing when it is no stamp.
std::optional<platform::LocalTime> init_time_of(const std::string& file_name);

// Whether a file of this name in a logs folder is taken for a log.
bool is_log_file_name(const std::string& name);

// The *.log entries of the logs folder that are not folders, in the order of
// their names (one that cannot be opened stays listed: it is a finding).
// Throws FolderError.
std::vector<LogFileEntry> list_log_files(const StationSource& station);
