// Tells a file that is no station log at all (a UTF-16 text, binary data) by
// its first bytes, so that it is one finding and not thousands of lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The reason, or nothing when the file may be a station log.
std::optional<std::string> not_a_station_log(std::string_view head);
