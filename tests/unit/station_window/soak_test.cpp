// Many Program runs with faults injected at random: no handle leaks but the
// ones a failed close leaves by necessity, no double close, no use of a
// closed handle, and every run ends with the line its fault calls for.
#include "station_fixture.h"

#include <sys/resource.h>

#include <cstdio>
#include <random>

#include "call_names.h"
#include "driver_failures.h"
#include "expected_texts.h"

namespace {

long max_resident_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

using SoakTest = StationTest;

TEST_F(SoakTest, TenThousandRunsWithRandomFaults) {
    constexpr int kRuns = 10000;
    const unsigned seed = 20261215;
    std::mt19937 random(seed);
    sim::load_scenario_text("device loc=0x121\n");
    init();

    int failed_runs = 0, left_open = 0, left_open_expected = 0, misuses = 0, wrong_lines = 0;
    long rss_after_first_thousand = 0;
    for (int run = 0; run < kRuns; ++run) {
        // A fresh simulated bus per run: a handle left open by a failed close
        // would otherwise block the next open, as it would on the line.
        sim::reset();
        sim::load_scenario_text("device loc=0x121\n");
        const driver_failures::Failure* fault = nullptr;
        FT_STATUS status = 0;
        if (random() % 2) {
            fault = &driver_failures::kFailures[random() % driver_failures::kFailures.size()];
            status = driver_failures::kStatuses[random() % std::size(driver_failures::kStatuses)];
            sim::inject_failure(
                sim::Failure{*sim::call_from_name(fault->call), status, static_cast<std::uint32_t>(fault->nth), {}});
        }
        // Each run starts on a whole second (a run that asked again for its
        // adapter ends a quarter second after one), so a good one shows 2.
        fake_clock::advance_milliseconds(1000 - fake_clock::now().millisecond);
        program();

        std::string last = last_line();
        const bool fails = fault && !driver_failures::retried(*fault, status);
        std::string expected = fails ? driver_failures::last_line(*fault, status) : expected_texts::kElapsed + "2";
        if (last != expected) ++wrong_lines;
        if (fault) ++failed_runs;
        left_open += static_cast<int>(sim::open_handle_count());
        left_open_expected += fault && fault->leaves_handle_open ? 1 : 0;
        misuses += static_cast<int>(sim::double_close_count() + sim::unknown_handle_count());
        if (run == 999) rss_after_first_thousand = max_resident_kilobytes();
    }
    std::printf("soak: %d runs (seed %u), %d with a fault; handles left open %d (expected %d); misuses %d; "
                "peak RSS %ld KiB after 1000 runs, %ld KiB after %d (the message list grows by design)\n",
                kRuns, seed, failed_runs, left_open, left_open_expected, misuses, rss_after_first_thousand,
                max_resident_kilobytes(), kRuns);
    EXPECT_EQ(wrong_lines, 0);
    EXPECT_EQ(left_open, left_open_expected);
    EXPECT_EQ(misuses, 0);
}
