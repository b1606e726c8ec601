// What a Program run does when one of its driver calls fails: every device
// call of the run, the line that ends the run, what the run leaves in the log
// and which calls it made. The native fault matrix, the soak and the
// end-to-end suite all run from this table, on the adapter kAdapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driver_failures {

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
    std::vector<std::string> before;  // the run's lines between "Programming device ..." and the
                                      // failure line; <SN> stands for the new serial number
    const char* line;                 // the run's last line, followed by the status
    std::string log;                  // what the run adds to the log
    std::size_t calls;                // how many calls of kFullRun the run makes
    bool close_after;                 // and one FT_Close after the failed call
    bool leaves_handle_open;          // a failed close leaves its handle open by necessity
    std::uint32_t status;             // the status where one run per row is enough
};

inline const std::vector<Failure> kFailures = {
    {"OpenFails", "FT_OpenEx", 1, {}, "Open device command failed: ", "", 1, false, false, 3},
    {"FirstReadFails", "FT_EEPROM_Read", 1, {}, "Read EEPROM command failed. Possibly not FT-x device: ",
     "Old SN: \r\n", 2, true, false, 11},
    {"ProgrammingFails", "FT_EEPROM_Program", 1, {"SN: <SN>"}, "Program EEPROM command failed: ",
     "Old SN: FT000001\r\n", 3, true, false, 12},
    {"CycleFails", "FT_CyclePort", 1, {"SN: <SN>"}, "Cycle command failed: ", "Old SN: FT000001\r\n", 4, true, false,
     4},
    {"FirstCloseFailsNothingMoreIsCalled", "FT_Close", 1, {"SN: <SN>"}, "Close command failed: ",
     "Old SN: FT000001\r\n", 5, false, true, 1},
    {"ReopenFails", "FT_OpenEx", 2, {"SN: <SN>", "Verifying ..."}, "Open device command failed: ",
     "Old SN: FT000001\r\n", 6, false, false, 2},
    {"ReadBackFails", "FT_EEPROM_Read", 2, {"SN: <SN>", "Verifying ..."},
     "Read EEPROM command failed. Possibly not FT-x device: ", "Old SN: FT000001\r\n", 7, true, false, 15},
    {"LastCloseFails", "FT_Close", 2, {"SN: <SN>", "Verifying ..."}, "Close command failed: ", "Old SN: FT000001\r\n",
     8, false, true, 4},
};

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

// The lines the run adds to the message list, with the serial number it made.
inline std::vector<std::string> run_lines(const Failure& f, std::uint32_t status, const std::string& serial) {
    std::vector<std::string> lines = {"", "Programming device ..."};
    for (std::string line : f.before) {
        std::size_t at = line.find("<SN>");
        if (at != std::string::npos) line.replace(at, 4, serial);
        lines.push_back(line);
    }
    lines.push_back(f.line + std::to_string(status));
    return lines;
}

}  // namespace driver_failures
