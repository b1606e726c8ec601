// Writes the logs of the dense simulated line for the records benchmark:
// 1-3 s between runs, shifts overlapping so that several stations give a
// number in the same second, and every kind of event that makes its runs
// hard to tell apart (what ambiguity costs the reader shows here).
//
//   make_dense_logs OUT_DIR [DAYS] [ADAPTERS_PER_SHIFT] [SEED]
//
// OUT_DIR/S<n>/logs/<stamp>.log, ten stations, as the tests' dense line
// writes them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "simulated_line.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_dense_logs OUT_DIR [DAYS] [ADAPTERS_PER_SHIFT] [SEED]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int days = argc > 2 ? std::atoi(argv[2]) : 60;
    const int adapters = argc > 3 ? std::atoi(argv[3]) : 2000;
    const auto seed = static_cast<std::uint32_t>(argc > 4 ? std::atoi(argv[4]) : 1);
    const simulated_line::World world = simulated_line::make_world(simulated_line::dense_line(seed, 10, days, adapters));
    for (const auto& [where, bytes] : world.logs) {
        const std::filesystem::path logs = out / world.stations[static_cast<std::size_t>(where.first)] / std::string(kLogDirectory);
        std::filesystem::create_directories(logs);
        std::ofstream file(logs / where.second, std::ios::binary);
        if (!(file << bytes) || !file.flush()) {  // a full disk: no benchmark over half the logs
            std::fprintf(stderr, "make_dense_logs: cannot write %s\n", (logs / where.second).string().c_str());
            return 1;
        }
    }
    std::printf("%zu runs in %zu files\n", world.runs.size(), world.logs.size());
    return 0;
}
