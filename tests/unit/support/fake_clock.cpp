/*
 * Keeps time as two millisecond counters, one for the local date and time and one for the time
 * elapsed, and hands both to the platform layer through install. A sleep returns at once: it is
 * recorded and moves both counters on, while set moves the local one alone. The state is global,
 * so install clears what an earlier test left.
 */
#include "fake_clock.h"

namespace fake_clock {
namespace {

// Counted from 1970-01-01 00:00 local time; negative before that.
long long current_ms = 0;
std::uint64_t steady_ms = 0;
std::vector<unsigned> recorded_sleeps;

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long days_from_civil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before. For 2024-03-15 this gives era 5, year 24 and day 14, in all day 19797.
    y -= m <= 2;
    // Division truncates towards zero; the 399 makes it round down for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365: day 8780 of an era loses 6 and gives year
    // 24.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

platform::LocalTime fake_now() { return now(); }
void fake_sleep(unsigned milliseconds) {
    recorded_sleeps.push_back(milliseconds);
    advance_milliseconds(milliseconds);
}

}  // namespace

void install(const platform::LocalTime& start) {
    set(start);
    // set leaves the steady clock alone, so it is cleared here.
    steady_ms = 0;
    recorded_sleeps.clear();
    platform::set_clock(fake_now);
    platform::set_sleep(fake_sleep);
    platform::set_steady_clock(steady_milliseconds);
}

void uninstall() {
    platform::set_clock(nullptr);
    platform::set_sleep(nullptr);
    platform::set_steady_clock(nullptr);
}

void set(const platform::LocalTime& t) {
    current_ms = ((days_from_civil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60000LL + t.second * 1000LL +
                t.millisecond;
}

void advance_milliseconds(long long milliseconds) {
    current_ms += milliseconds;
    steady_ms += static_cast<std::uint64_t>(milliseconds);
}

std::uint64_t steady_milliseconds() { return steady_ms; }

platform::LocalTime now() {
    // Rounds down before 1970 too: -1 ms is day -1 with 86399999 ms left, or 23:59:59.999 on
    // 1969-12-31.
    long long days = current_ms >= 0 ? current_ms / 86400000 : -((-current_ms + 86399999) / 86400000);
    long long rest = current_ms - days * 86400000;
    platform::LocalTime t;
    civil_from_days(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

const std::vector<unsigned>& sleeps() { return recorded_sleeps; }

platform::LocalTime at(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return platform::LocalTime{year, month, day, hour, minute, second, millisecond};
}

}  // namespace fake_clock
