// What a Program run does when one of its driver calls fails: every device
// call of the run, the line that ends the run, what the run leaves in the log
// and which calls it made. The native fault matrix, the soak and the
// end-to-end suite all run from this table, on the adapter kAdapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expected_texts.h"

namespace driver_failures {

using expected_texts::old_sn_line;
using expected_texts::Reached;

// One adapter at location 289 (0x121), as every row expects it.
inline const std::string kAdapter = "device loc=0x121 serial=\"FT000001\"\n";

// The driver calls of an INIT, in order.
inline const std::vector<std::string> kListCalls = {"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList"};

// The device calls of a run that succeeds, in order.
inline const std::vector<std::string> kFullRun = {"FT_OpenEx",    "FT_EEPROM_Read", "FT_EEPROM_Program",
                                                  "FT_CyclePort", "FT_Close",       "FT_OpenEx",
                                                  "FT_EEPROM_Read", "FT_Close"};

// Statuses a failing call returns: those the library names and the station
// meets most, and numbers the library never names; the status is shown as the
// unsigned number it is.
inline const std::uint32_t kStatuses[] = {1, 2, 3, 4, 10, 11, 12, 17, 18, 0xFFFFFFFFu};

struct Failure {
    const char* name;  // names the row in test names
    const char* call;
    int nth;                          // which call of that name in the run fails
    Reached reached;                  // the lines of a good run it shows before its last line
    const char* line;                 // the run's last line, followed by the status
    std::string log;                  // what the run adds to the log
    std::size_t calls;                // how many calls of kFullRun the run makes
    bool close_after;                 // and one FT_Close after the failed call
    bool leaves_handle_open;          // a failed close leaves its handle open by necessity
    std::uint32_t status;             // the status where one run per row is enough
};

inline const std::vector<Failure> kFailures = {
    {"OpenFails", "FT_OpenEx", 1, Reached::Start, "Open device command failed: ", "", 1, false, false, 3},
    {"FirstReadFails", "FT_EEPROM_Read", 1, Reached::Start, "Read EEPROM command failed. Possibly not FT-x device: ",
     old_sn_line(""), 2, true, false, 11},
    {"ProgrammingFails", "FT_EEPROM_Program", 1, Reached::Serial, "Program EEPROM command failed: ",
     old_sn_line("FT000001"), 3, true, false, 12},
    {"CycleFails", "FT_CyclePort", 1, Reached::Serial, "Cycle command failed: ", old_sn_line("FT000001"), 4, true,
     false, 4},
    {"FirstCloseFailsNothingMoreIsCalled", "FT_Close", 1, Reached::Serial, "Close command failed: ",
     old_sn_line("FT000001"), 5, false, true, 1},
    {"ReopenFails", "FT_OpenEx", 2, Reached::Verifying, "Open device command failed: ", old_sn_line("FT000001"), 6,
     false, false, 3},
    {"ReadBackFails", "FT_EEPROM_Read", 2, Reached::Verifying, "Read EEPROM command failed. Possibly not FT-x device: ",
     old_sn_line("FT000001"), 7, true, false, 15},
    {"LastCloseFails", "FT_Close", 2, Reached::Verifying, "Close command failed: ", old_sn_line("FT000001"), 8, false,
     true, 4},
};

// The line that ends a run whose read back serial number differs, with the
// status it shows (the read succeeded).
inline const std::string kMismatchLine = "Programming failed. SN does not match !!: 0";

// Not found at the reopen is an adapter still away after its power cycle:
// the run asks again, so one such answer costs an attempt, not the run.
inline bool retried(const Failure& f, std::uint32_t status) {
    return std::string(f.call) == "FT_OpenEx" && f.nth == 2 && status == 2;
}

// The device calls of a run whose adapter was found at the second attempt.
inline const std::vector<std::string> kRunWithOneRetry = {
    "FT_OpenEx", "FT_EEPROM_Read", "FT_EEPROM_Program", "FT_CyclePort", "FT_Close",
    "FT_OpenEx", "FT_OpenEx",      "FT_EEPROM_Read",    "FT_Close"};

// The scenario line that makes the row's call fail with the status.
inline std::string fail_line(const Failure& f, std::uint32_t status) {
    return std::string("fail ") + f.call + " status=" + std::to_string(status) + " call=" + std::to_string(f.nth) +
           "\n";
}

// The device calls the run makes.
inline std::vector<std::string> calls_made(const Failure& f) {
    std::vector<std::string> calls(kFullRun.begin(), kFullRun.begin() + static_cast<long>(f.calls));
    if (f.close_after) calls.push_back("FT_Close");
    return calls;
}

// The run's last line, with the status.
inline std::string last_line(const Failure& f, std::uint32_t status) { return f.line + std::to_string(status); }

// The lines the run adds to the message list, with the serial number it made.
inline std::vector<std::string> run_lines(const Failure& f, std::uint32_t status, const std::string& serial) {
    return expected_texts::stopped_run(f.reached, serial, last_line(f, status));
}

}  // namespace driver_failures
