// progtool-records [--station NAME=FOLDER]... [FOLDER]... [--csv FILE] [--html FILE]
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
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kUsage =
    "usage: progtool-records [--station NAME=FOLDER]... [FOLDER]... [--csv FILE] [--html FILE]\n"
    "  FOLDER: a station's folder holding \"logs\", or the \"logs\" folder itself\n";

// The arguments in UTF-8 (on Windows, as the wide command line gave them).
RecordsOptions parse_command_line(const std::vector<std::string>& args);
