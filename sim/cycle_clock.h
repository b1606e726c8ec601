// A stopped wall clock that the simulated port cycle moves on, for pictures
// and records whose times must be the same on every run: the clock file is
// libfaketime's FAKETIME_TIMESTAMP_FILE ("YYYY-MM-DD HH:MM:SS", read by every
// clock reading of the station under FAKETIME_NO_CACHE), and each FT_CyclePort
// adds a Program run's wait to it before the call returns. Moving the clock in
// the call itself, not from a watcher of the trace, leaves nothing to miss.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sim {

// The text `seconds` after the stamp `stamp`, or nothing if it is no stamp.
// Plain calendar arithmetic: the stamp's time zone does not matter.
std::optional<std::string> stamp_plus_seconds(const std::string& stamp, long long seconds);

// Moves the clock in `file` on by `seconds`: written beside, then put in its
// place in one step, so a clock reading never finds the file empty. Returns a
// reason when it could not.
std::optional<std::string> advance_clock_file(const std::filesystem::path& file, long long seconds);

}  // namespace sim
