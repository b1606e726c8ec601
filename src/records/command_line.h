// progtool-records [--station NAME=FOLDER]... [FOLDER]... [--csv FILE] [--html FILE]
// progtool-records [--station NAME=FOLDER]... [FOLDER]... --serial SN... | --serial-file FILE...
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct StationArgument {
    std::string name;  // empty: the folder's own name
    std::filesystem::path folder;
};

struct RecordsOptions {
    std::vector<StationArgument> stations;
    std::optional<std::filesystem::path> csv;
    std::optional<std::filesystem::path> html;
    // A lookup instead of the report: these serial numbers, and those read
    // from these files (one a line).
    std::vector<std::string> serials;
    std::vector<std::filesystem::path> serial_files;
    bool lookup() const { return !serials.empty() || !serial_files.empty(); }
    bool help = false;  // --help, -h, /?: the usage, and nothing read
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kUsage =
    "usage: progtool-records [--station NAME=FOLDER]... [FOLDER]... [--csv FILE] [--html FILE]\n"
    "       progtool-records [--station NAME=FOLDER]... [FOLDER]... [--serial SN]... [--serial-file FILE]...\n"
    "  FOLDER: a station's folder holding \"logs\", or the \"logs\" folder itself\n"
    "  SN: a serial number to look up (old or new); FILE: one serial number a line\n"
    "  --help, -h, /?: this text\n";

// Whether an argument asks for the usage: --help, -h, or /? as Windows'
// programs take it.
bool asks_for_help(const std::string& arg);

// The arguments in UTF-8 (on Windows, as the wide command line gave them).
RecordsOptions parse_command_line(const std::vector<std::string>& args);
