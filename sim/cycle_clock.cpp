/*
 * Moves a time stamp kept in a file by a number of seconds. advance_clock_file reads the whole
 * file and passes its text to stamp_plus_seconds, which checks the shape, counts the date as days
 * since 1970, adds the seconds and formats the result. replace_whole then puts the new text in
 * place of the old. The old file is not touched until the new text has been written in full.
 */
#include "cycle_clock.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace sim {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's
// civil calendar algorithms).
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // its year.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is taken off negative years to round down: year -1
    // falls in era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01,
    // so 1970-01-01 comes out as 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months are counted from March as 0 here, so 10 and 11 are January and February, and the next
    // line adds the year back for them.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

bool replace_whole(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::path beside = file;
    beside += ".next";
    {
        std::ofstream out(beside, std::ios::binary | std::ios::trunc);
        // The flush brings write errors to light before the old file is replaced. The stream
        // closes at the end of this block, as Windows will not move a file that is still open for
        // writing.
        if (!(out << text) || !out.flush()) return false;
    }
#ifdef _WIN32
    // The C library's rename does not replace an existing file on Windows.
    return MoveFileExW(beside.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(beside.c_str(), file.c_str()) == 0;
#endif
}

}  // namespace

std::optional<std::string> stamp_plus_seconds(const std::string& stamp, long long seconds) {
    // "YYYY-MM-DD HH:MM:SS", then nothing but the line's end.
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    // Leaves out the terminator, giving 19 characters.
    const std::size_t length = sizeof kShape - 1;
    if (stamp.size() < length) return std::nullopt;
    for (std::size_t i = 0; i < length; ++i)
        if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(stamp[i])) : stamp[i] != kShape[i])
            return std::nullopt;
    const std::string rest = stamp.substr(length);
    if (!rest.empty() && rest != "\n" && rest != "\r\n") return std::nullopt;
    const auto field = [&stamp](std::size_t at, std::size_t digits) {
        long long value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (stamp[i] - '0');
        return value;
    };
    const long long year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const long long hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const long long total = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                            hour * 3600 + minute * 60 + second + seconds;
    // Before 1970 the remainder is negative, so a day is borrowed. One second before 1970-01-01
    // 00:00:00 is a total of -1, which becomes day -1 and second 86399, that is 1969-12-31
    // 23:59:59.
    long long days = total / 86400, in_day = total % 86400;
    if (in_day < 0) {
        in_day += 86400;
        --days;
    }
    long long y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    char text[40];
    // The result ends in a single line feed, whatever line end the stamp had.
    const int written = std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld\n", y, m, d,
                                      in_day / 3600, in_day / 60 % 60, in_day % 60);
    if (written <= 0 || static_cast<std::size_t>(written) >= sizeof text) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> advance_clock_file(const std::filesystem::path& file, long long seconds) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return "cannot read the clock file " + name;
    std::ostringstream text;
    text << in.rdbuf();
    // Closed before the replacement, which an open reader could block on Windows.
    in.close();
    const auto next = stamp_plus_seconds(text.str(), seconds);
    if (!next) return "the clock file " + name + " holds no time stamp";
    if (!replace_whole(file, *next)) return "cannot replace the clock file " + name;
    return std::nullopt;
}

}  // namespace sim
