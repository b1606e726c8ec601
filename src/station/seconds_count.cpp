#include "seconds_count.h"

#include <cmath>

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t days_from_epoch(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Explicit so the result does not depend on the floating-point rounding mode.
double round_half_even(double x) {
    const double lower = std::floor(x);
    const double rest = x - lower;  // exact
    if (rest > 0.5) return lower + 1;
    if (rest < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

}  // namespace

std::int64_t seconds_count(const platform::LocalTime& t) {
    constexpr double kUnixDay = 25569;  // 1970-01-01 counted from 1899-12-30
    const double days = static_cast<double>(
        days_from_epoch(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) + 25569);
    const double ms_of_day = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
    // Rounded once to a day value, as the day-count representation holds it;
    // this, not the exact millisecond, decides where half seconds fall.
    const double day_value = days + ms_of_day / 86400000.0;
    return static_cast<std::int64_t>(round_half_even((day_value - kUnixDay) * 86400.0));
}

std::string serial_number_from_count(std::int64_t count) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto low = static_cast<std::uint32_t>(count);
    std::string serial = "VEK00000000";
    for (int i = 0; i < 8; ++i) serial[3 + i] = kHex[(low >> (28 - 4 * i)) & 0xF];
    return serial;
}
