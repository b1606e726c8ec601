#include "seconds_count.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

platform::LocalTime time_at(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return platform::LocalTime{y, mo, d, h, mi, s, ms};
}

struct Case {
    platform::LocalTime time;
    std::int64_t count;
    const char* serial;
};

TEST(SecondsCount, CalendarAndSerialNumbers) {
    const std::vector<Case> cases = {
        {time_at(2024, 3, 15, 14, 30, 0), 1710513000, "VEK65F45B68"},
        {time_at(2038, 1, 19, 3, 14, 8), 2147483648, "VEK80000000"},  // unsigned, not negative
        {time_at(1970, 1, 1, 0, 0, 0), 0, "VEK00000000"},
        {time_at(1970, 1, 1, 0, 0, 10), 10, "VEK0000000A"},
        {time_at(1969, 12, 31, 23, 59, 59), -1, "VEKFFFFFFFF"},
        {time_at(2024, 2, 29, 12, 0, 0), 1709208000, "VEK65E071C0"},
        {time_at(2000, 3, 1, 0, 0, 0), 951868800, "VEK38BC5D80"},
        {time_at(2100, 3, 1, 0, 0, 0), 4107542400, "VEKF4D41F80"},  // 2100 is no leap year
        {time_at(2106, 2, 7, 6, 28, 16), 4294967296, "VEK00000000"},  // low 32 bits only
    };
    for (const auto& c : cases) {
        const std::int64_t count = seconds_count(c.time);
        EXPECT_EQ(count, c.count) << c.serial;
        EXPECT_EQ(serial_number_from_count(count), c.serial);
    }
}

TEST(SecondsCount, RoundsTheDayValueProductHalfToEven) {
    // On 2024-03-15 the product (D - 25569) * 86400 for hh:mm:ss.500 is only
    // sometimes exactly .5: the day value's rounding decides. Where it is
    // exact, the tie goes to the even count.
    const std::int64_t midnight = 1710460800;
    struct Round {
        int second, ms;
        std::int64_t offset;
    };
    const std::vector<Round> cases = {
        {0, 400, 0},
        {0, 499, 0},
        {0, 500, 0},  // product 0.4999997616...
        {2, 500, 3},  // product 2.5000002384...
        {1, 500, 2},  // exactly 1.5: tie to even, up
        {4, 500, 4},  // exactly 4.5: tie to even, down
        {12, 500, 12},
        {17, 500, 18},
        {0, 501, 1},
        {59, 999, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seconds_count(time_at(2024, 3, 15, 0, 0, c.second, c.ms)), midnight + c.offset)
            << c.second << '.' << c.ms;
}

TEST(SecondsCount, ElapsedTimeSubtractsRoundedCounts) {
    EXPECT_EQ(seconds_count(time_at(2024, 3, 15, 10, 0, 2, 600)) - seconds_count(time_at(2024, 3, 15, 10, 0, 0, 400)), 3);
}

TEST(SerialNumberFromCount, UsesTheLow32BitsAsUnsigned) {
    EXPECT_EQ(serial_number_from_count(0x1234567890ABCDEF), "VEK90ABCDEF");
    EXPECT_EQ(serial_number_from_count(-2), "VEKFFFFFFFE");
    EXPECT_EQ(serial_number_from_count(INT64_MIN), "VEK00000000");
}

}  // namespace
