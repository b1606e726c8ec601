// Names from the file system (folders, files, station names) as the reports
// show them: a name is any bytes on Linux, and it reaches a terminal, a CSV
// and a web page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Valid UTF-8 stays as it is, but control characters (C0, DEL, C1), the
// direction overrides that reorder what is shown, and bytes that are not
// UTF-8 become \xHH, byte by byte: the log texts' escape. A shown name shown
// again is the same.
std::string shown_name(std::string_view name);

// A path as messages and reports show it: forward slashes, UTF-8, and the
// same escapes (a folder's name may hold a terminal's escape sequence).
std::string shown_path(const std::filesystem::path& path);
