// What must hold after every batch of messages, read from the simulated
// driver's call trace, the Program button's state as sampled while the
// messages went in, and the log files the station leaves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace window_fuzz {

// One driver call of the trace, with where its line starts in the file.
struct Call {
    std::size_t at = 0;
    std::string name;
    std::uint32_t status = 0;
    std::string handle;  // the handle passed in, or the one FT_OpenEx gave
    std::string serial;  // the serial read or written, unquoted
    bool list_call() const { return name == "FT_CreateDeviceInfoList" || name == "FT_GetDeviceInfoList"; }
};
std::vector<Call> parse_trace(const std::string& text);

// Program's enabled state and the trace's length, read in that order. A
// settled sample was taken while the station's thread was idle and no dialog
// was up; any other one counts only where no INIT may be half done.
struct Sample {
    bool program_enabled = false;
    std::size_t trace_size = 0;
    bool settled = false;
    // A dialog of the station was up: an event (an INIT reporting a list
    // error, say) is still running, and the enabled state on screen is not
    // its outcome. Events that messages start meanwhile run inside it (another
    // INIT may enable Program and a click on it run), and the screen follows
    // once the outermost event ends.
    bool in_dialog = false;
    std::size_t after_message = 0;  // how many messages had gone in
};

// Each returns what went wrong, or nothing.
std::optional<std::string> check_no_call_while_disabled(const std::vector<Call>& calls,
                                                        const std::vector<Sample>& samples);
// Every handle still open had a close that failed. Call when no run is in progress.
std::optional<std::string> check_handles(const std::vector<Call>& calls);
// Every programming run that opened its adapter has its "Old SN" line in the
// log, and its "New SN" line exactly when it ended well; `log` is every log
// file in the order of their names.
std::optional<std::string> check_runs_logged(const std::vector<Call>& calls, const std::string& log);
// The programming runs in a trace that has ended, read as the log's lines
// tell where the trace alone cannot: each started at an open, and ended with
// a new serial number or failed; those that asked for their adapter again
// after its power cycle, and how many messages went in while they waited
// between attempts.
struct RunCounts {
    std::size_t runs = 0;
    std::size_t new_serial = 0;
    std::size_t failed = 0;
    std::size_t late = 0;
    std::size_t messages_in_waits = 0;
    RunCounts& operator+=(const RunCounts& o);
};
RunCounts count_runs(const std::vector<Call>& calls, const std::vector<Sample>& samples, const std::string& log);
// Every file seen before is still there and starts with what it held then.
using LogFiles = std::map<std::string, std::string>;
std::optional<std::string> check_log_grows(const LogFiles& before, const LogFiles& now);

}  // namespace window_fuzz
