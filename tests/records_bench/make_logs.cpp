// Writes the logs of a line for the records benchmark, in the station's own
// format (the same code writes the lines and names the files):
//
//   make_logs OUT_DIR [STATIONS] [SHIFTS] [ADAPTERS]
//
// OUT_DIR/station-NN/logs/<stamp>.log, one file per shift. Adapters follow
// every 4.8 s (6,000 in an 8-hour shift); the stations' shifts never overlap,
// so the serial numbers are all different, and one run in a hundred writes no
// new serial number (a bad adapter).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "log_format.h"
#include "seconds_count.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_logs OUT_DIR [STATIONS] [SHIFTS] [ADAPTERS]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int stations = argc > 2 ? std::atoi(argv[2]) : 10;
    const int shifts = argc > 3 ? std::atoi(argv[3]) : 250;
    const int adapters = argc > 4 ? std::atoi(argv[4]) : 6000;
    const std::int64_t start = seconds_count(platform::LocalTime{2026, 1, 5, 6, 0, 0, 0});
    constexpr std::int64_t kShiftSeconds = 8 * 3600;

    std::string block;
    for (int s = 0; s < stations; ++s) {
        char station[32];
        std::snprintf(station, sizeof station, "station-%02d", s + 1);
        const std::filesystem::path logs = out / station / std::string(kLogDirectory);
        std::filesystem::create_directories(logs);
        for (int k = 0; k < shifts; ++k) {
            const std::int64_t shift_start = start + (static_cast<std::int64_t>(k) * stations + s) * kShiftSeconds;
            const std::string stamp = log_stamp(local_time_from_count(shift_start));
            block.clear();
            block += escape_log_text(log_started_line(289)) + std::string(kLogLineEnd);
            for (int i = 0; i < adapters; ++i) {
                char old_serial[16];
                std::snprintf(old_serial, sizeof old_serial, "FT%06X", (k * adapters + i) & 0xFFFFFF);
                block += escape_log_text(old_serial_line(old_serial)) + std::string(kLogLineEnd);
                if (i % 100 == 99) continue;
                const std::int64_t at = shift_start + i * 48 / 10;
                block += escape_log_text(new_serial_line(serial_number_from_count(at))) + std::string(kLogLineEnd);
            }
            std::ofstream(logs / (stamp + std::string(kLogExtension)), std::ios::binary) << block;
        }
    }
    return 0;
}
