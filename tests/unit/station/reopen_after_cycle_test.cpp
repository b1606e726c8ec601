// The schedule of the reopen after a power cycle, with attempts that take time.
#include "reopen_after_cycle.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_clock.h"

namespace {

class ReopenSchedule : public ::testing::Test {
protected:
    void SetUp() override { fake_clock::install(fake_clock::at(2024, 3, 15, 14, 30, 0)); }
    void TearDown() override { fake_clock::uninstall(); }

    // Attempts that each take `cost` ms and answer from `answers` (the last one repeats).
    FT_STATUS run(unsigned cost, const std::vector<FT_STATUS>& answers) {
        const std::uint64_t wait_ended = fake_clock::steady_milliseconds();
        return open_when_back(
            [&] {
                attempts.push_back(fake_clock::steady_milliseconds() - wait_ended);
                fake_clock::advance_milliseconds(cost);
                return answers[std::min(attempts.size(), answers.size()) - 1];
            },
            wait_ended, [] {});
    }
    std::vector<std::uint64_t> attempts;  // ms after the wait ended
};

std::vector<std::uint64_t> every_250_ms_up_to(std::uint64_t last) {
    std::vector<std::uint64_t> times;
    for (std::uint64_t t = 0; t <= last; t += 250) times.push_back(t);
    return times;
}

TEST_F(ReopenSchedule, SlowAttemptsKeepTheBeatAndTheDeadline) {
    for (const unsigned cost : {0u, 100u, 249u}) {
        SCOPED_TRACE(cost);
        attempts.clear();
        EXPECT_EQ(run(cost, {FT_DEVICE_NOT_FOUND}), FT_DEVICE_NOT_FOUND);
        EXPECT_EQ(attempts, every_250_ms_up_to(10000));
    }
}

TEST_F(ReopenSchedule, AttemptsSlowerThanTheBeatFollowEachOtherUpToTheDeadline) {
    EXPECT_EQ(run(400, {FT_DEVICE_NOT_FOUND}), FT_DEVICE_NOT_FOUND);
    std::vector<std::uint64_t> expected;
    // 25 * 400 is exactly 10000, so the list has 26 entries and an attempt falling right on the
    // deadline is still expected.
    for (std::uint64_t t = 0; t <= 10000; t += 400) expected.push_back(t);
    EXPECT_EQ(attempts, expected);
    EXPECT_EQ(fake_clock::sleeps(), std::vector<unsigned>{}) << "late for every beat: no sleep";
}

TEST_F(ReopenSchedule, AnyOtherAnswerIsFinal) {
    for (const FT_STATUS answer : {FT_OK, FT_INVALID_HANDLE, FT_DEVICE_NOT_OPENED, FT_IO_ERROR, FT_OTHER_ERROR}) {
        SCOPED_TRACE(answer);
        // run() picks answers by the size of attempts, so leftovers from the previous pass would
        // give the final answer at once.
        attempts.clear();
        EXPECT_EQ(run(0, {FT_DEVICE_NOT_FOUND, FT_DEVICE_NOT_FOUND, answer}), answer);
        EXPECT_EQ(attempts, (std::vector<std::uint64_t>{0, 250, 500}));
    }
}

}  // namespace
