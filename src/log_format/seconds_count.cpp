#include "seconds_count.h"

#include <cmath>

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t days_from_epoch(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, which puts the leap day last. 1970-01-01 gives y 1969, era 4, yoe
    // 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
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
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// The proleptic Gregorian date of a day count from 1970-01-01.
void date_from_days(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    // The divisions take out the leap days, so that the last day of a leap year is not counted
    // into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// serial_number_from_count writes its digits from index 3, the length of this prefix, so the two
// change together.
constexpr std::string_view kSerialPrefix = "VEK";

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
    // Keeps the low 32 bits, also of a negative count. 86400 is 0x15180 and gives VEK00015180.
    const auto low = static_cast<std::uint32_t>(count);
    std::string serial = std::string(kSerialPrefix) + "00000000";
    for (int i = 0; i < 8; ++i) serial[3 + i] = kHex[(low >> (28 - 4 * i)) & 0xF];
    return serial;
}

platform::LocalTime local_time_from_count(std::int64_t count) {
    constexpr std::int64_t kDay = 86400;
    std::int64_t days = count / kDay;
    std::int64_t rest = count % kDay;
    // Division truncates toward zero, so a negative count needs its remainder moved into the day
    // before: -1 becomes day -1 with 86399 seconds, 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    platform::LocalTime t;
    date_from_days(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}
