// The names of a report's temporary files: written beside the report and
// moved into its place once complete.
#pragma once

#include <cstdint>
#include <filesystem>

// The most a file system takes in one name (bytes on Linux, UTF-16 units on
// Windows).
inline constexpr std::size_t kLongestFileName = 255;

// REPORT.NNNNNNNNN.tmp for the report's own name; when that would be longer
// than a name may be, the report's name is cut to make room, so that the
// temporary name fits wherever the report's does. It never ends in the log
// extension, so that a run reading that folder meanwhile skips it.
std::filesystem::path temporary_name(const std::filesystem::path& report_name, std::uint32_t number);

// Whether a name is one that temporary_name gives for this report's name
// (with any number of up to nine digits, as earlier versions wrote them).
bool is_temporary_name_of(const std::filesystem::path& name, const std::filesystem::path& report_name);
