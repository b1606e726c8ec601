// The stopped clock of the guide's pictures moves on inside each port cycle;
// a wrong sum would put wrong serial numbers and times into the guide.
#include "cycle_clock.h"
#include "engine.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(CycleClock, AddsSecondsAcrossEveryCalendarEdge) {
    const struct {
        const char* stamp;
        long long seconds;
        const char* expected;
    } cases[] = {
        {"2025-03-03 08:00:00\n", 2, "2025-03-03 08:00:02\n"},
        {"2025-03-03 08:00:58", 2, "2025-03-03 08:01:00\n"},
        {"2025-12-31 23:59:59\n", 2, "2026-01-01 00:00:01\n"},
        {"2024-02-28 23:59:59\n", 1, "2024-02-29 00:00:00\n"},   // leap year
        {"2100-02-28 23:59:59\n", 1, "2100-03-01 00:00:00\n"},   // no leap day in 2100
        {"2025-03-03 00:00:01\r\n", -2, "2025-03-02 23:59:59\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(sim::stamp_plus_seconds(c.stamp, c.seconds), c.expected) << c.stamp;
}

TEST(CycleClock, RefusesWhatIsNoStamp) {
    for (const char* text : {"", "\n", "2025-03-03", "2025-13-03 08:00:00", "2025-03-03 08:00:00 x", "@2025-03-03 08:00:00"})
        EXPECT_FALSE(sim::stamp_plus_seconds(text, 2)) << text;
}

TEST(CycleClock, MovesTheFileOnWholeAndSaysWhyNot) {
    const auto dir = std::filesystem::temp_directory_path() / ("cycle_clock_test." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "clock";
    std::ofstream(file) << "2025-03-03 08:00:04\n";
    EXPECT_FALSE(sim::advance_clock_file(file, 2));
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), "2025-03-03 08:00:06\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "clock.next"));

    std::ofstream(file, std::ios::trunc) << "";
    EXPECT_EQ(sim::advance_clock_file(file, 2), "the clock file " + file.string() + " holds no time stamp");
    EXPECT_TRUE(sim::advance_clock_file(dir / "none", 2).has_value());
    std::filesystem::remove_all(dir);
}

// The guide's clock moves at every port cycle, a failing one too, before the
// call returns; a clock that cannot move is a note in the trace.
TEST_F(SimTest, EveryPortCycleRunsTheCycleHookFirst) {
    sim::load_scenario_text("device loc=0x121 serial=\"FT000001\"\nfail FT_CyclePort status=4 call=2\n");
    int cycles = 0;
    sim::Engine::instance().set_cycle_hook([&cycles]() -> std::optional<std::string> {
        if (++cycles == 2) return std::string("clock: cannot move");
        return std::nullopt;
    });
    const FT_HANDLE handle = open_ok(0x121);
    EXPECT_EQ(FT_CyclePort(handle), FT_OK);
    EXPECT_EQ(FT_CyclePort(handle), 4u);
    sim::Engine::instance().set_cycle_hook(nullptr);
    EXPECT_EQ(cycles, 2);
    const auto trace = sim::trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[trace.size() - 2], "# clock: cannot move");
    EXPECT_EQ(trace.back().rfind("FT_CyclePort ", 0), 0u) << trace.back();
}

}  // namespace
