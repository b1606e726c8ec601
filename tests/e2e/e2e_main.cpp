// Test main of the end-to-end suite. The runner (CTest, tests/e2e/CMakeLists.txt;
// in the emulated 32-bit machine scripts/run_e2e32.sh) says where the program, the simulated driver and the scenarios are:
//   E2E_PROGTOOL     progtool.exe
//   E2E_FTD2XX_DLL   the simulated FTD2XX.DLL
//   E2E_SCENARIOS    the folder of shipped scenarios
//   E2E_WORK_DIR     where each run gets its working folder (default: %TEMP%)
// Unix paths are taken as paths on Wine's Z: drive.
#include "station.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace e2e {
extern std::function<std::string()> current_run_name;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::current_run_name = [] {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        if (!info) return std::string("run");
        return std::string(info->test_suite_name()) + "." + info->name();
    };
    std::string problem = e2e::load_paths_from_environment();
    const auto& p = e2e::paths();
    std::printf("progtool:  %s (%s)\nFTD2XX:    %s\nscenarios: %s\nwork dir:  %s\n", p.progtool_exe.string().c_str(),
                p.program_is_32bit ? "32-bit" : "64-bit", p.driver_dll.string().c_str(), p.scenarios.string().c_str(), p.work_root.string().c_str());
    if (!problem.empty()) std::printf("WARNING: %s; the tests of the program will fail\n", problem.c_str());
    std::fflush(stdout);
    return RUN_ALL_TESTS();
}
