// What the readers rely on of the shared log format: stamps read back,
// escapes checked, lines taken back out of the bytes, serial numbers turned
// back into local time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_format.h"
#include "seconds_count.h"

namespace {

// The seventh field, finer than a second, is set to 0.
platform::LocalTime at(int y, int mo, int d, int h, int mi, int s) { return {y, mo, d, h, mi, s, 0}; }

// Compares down to the second and leaves out the seventh field, because neither a stamp nor a
// serial number carries it.
bool same_second(const platform::LocalTime& a, const platform::LocalTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

TEST(LogStampTest, ReadsBackWhatTheStationWritesAndNothingElse) {
    // 2024-02-29 is a leap day that must be taken; 2023-02-29 below must not be.
    for (const auto& t : {at(2017, 3, 9, 14, 5, 7), at(2024, 2, 29, 23, 59, 59), at(1970, 1, 1, 0, 0, 0)}) {
        const auto back = time_from_log_stamp(log_stamp(t));
        ASSERT_TRUE(back) << log_stamp(t);
        EXPECT_TRUE(same_second(*back, t)) << log_stamp(t);
    }
    // Each text breaks one thing: empty, a digit short, a digit too many, a space for a dash,
    // month 13, 29 February in a common year, hour 24, minute 60, second 60, a letter in the year,
    // day 0.
    for (const char* bad : {"", "2017-03-09-14-05-0", "2017-03-09-14-05-070", "2017-03-09 14-05-07",
                            "2017-13-09-14-05-07", "2023-02-29-14-05-07", "2017-03-09-24-05-07",
                            "2017-03-09-14-60-07", "2017-03-09-14-05-60", "20a7-03-09-14-05-07", "2017-03-00-14-05-07"})
        EXPECT_FALSE(time_from_log_stamp(bad)) << bad;
}

TEST(LogStampTest, LineTextsAreTheStationsOwn) {
    // The largest 32-bit value shows that the location ID is printed unsigned.
    EXPECT_EQ(log_started_line(4294967295u), "Log started. Location ID:4294967295");
    EXPECT_EQ(old_serial_line("FT01"), "Old SN: FT01");
    EXPECT_EQ(new_serial_line("VEK65F45B68"), "New SN: VEK65F45B68");
}

TEST(EscapedLogTextTest, AcceptsWhatTheEscapeMakesAndRejectsRawOrBrokenEscapes) {
    std::string every_byte;
    // The counter is an int because a char type could not reach 256 to end the loop. Byte 0 has
    // its own check below, with the length 4 given, as the literal would otherwise end at its NUL.
    for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
    EXPECT_TRUE(is_escaped_log_text(escape_log_text(every_byte)));
    EXPECT_TRUE(is_escaped_log_text(escape_log_text(std::string("a\0b\\", 4))));
    // Raw CR, DEL and NUL, then a lone backslash, one hex digit, lower-case hex digits, an unknown
    // escape letter and a backslash at the end.
    for (const std::string& bad : {std::string("a\rb"), std::string("\x7F"), std::string(1, '\0'), std::string("\\"),
                                  std::string("\\x0"), std::string("\\x0d"), std::string("\\y41"), std::string("ab\\")})
        EXPECT_FALSE(is_escaped_log_text(bad)) << bad;
}

// Every reader of the station's bytes takes them apart here: the lines it
// ended, each as its text, and a last line cut short told apart.
TEST(LogReadingTest, TakesTheTextsOfTheLinesTheStationEnded) {
    // texts holds only lines ended by CR LF, while as_texts also keeps a tail cut short: "New S"
    // is missing from the first and present in the second. A lone LF ends no line, so "a\nb" is
    // one text.
    const struct {
        std::string bytes;
        std::vector<std::string> texts;
        std::string as_texts;
    } cases[] = {
        {"", {}, ""},
        {"Log started. Location ID:1\r\nOld SN: A\r\n", {"Log started. Location ID:1", "Old SN: A"},
         "Log started. Location ID:1\r\nOld SN: A\r\n"},
        {"Old SN: A\r\nNew S", {"Old SN: A"}, "Old SN: A\r\nNew S"},
        {"Old SN: A\r\n\r\nNew SN: B\r", {"Old SN: A", ""}, "Old SN: A\r\n\r\nNew SN: B\r"},
        {"a\nb\r\n", {"a\nb"}, "a\nb\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(log_texts(c.bytes), c.texts) << c.bytes;
        EXPECT_EQ(log_as_texts(c.bytes), c.as_texts) << c.bytes;
    }
}

TEST(LogReadingTest, KnowsTheBytesOfALineAndItsStart) {
    const std::string text = old_serial_line("FT01");
    EXPECT_EQ(log_line_size(text), text.size() + 2);
    // "Old SN: FT01" has 12 characters, so its line has 14 bytes and the cuts run from 1 to 14,
    // through the one that ends between CR and LF. A cut of 0 is left out, since an empty text is
    // no start of a line, as the list below checks.
    for (std::size_t cut = 1; cut <= log_line_size(text); ++cut) {
        const std::string line = text + "\r\n";
        EXPECT_TRUE(starts_log_line(line.substr(0, cut), text)) << cut;
    }
    // The third text begins with the whole line but goes on after it, which is refused too.
    for (const char* other : {"", "Old SN: FT02", "Old SN: FT01\r\nx", "New SN"})
        EXPECT_FALSE(starts_log_line(other, text)) << other;
    EXPECT_EQ(log_line_text(text), text);
}

TEST(SerialNumberTest, CountReadBackGivesTheLocalTimeItWasMadeFrom) {
    // The last second of 2099 gives a count above 2^31, so a signed 32-bit count would fail here;
    // 2000-02-29 is a leap day in a century year.
    for (const auto& t : {at(2024, 3, 15, 10, 0, 2), at(2000, 2, 29, 0, 0, 0), at(2099, 12, 31, 23, 59, 59),
                          at(1970, 1, 1, 0, 0, 1)}) {
        const std::string serial = serial_number_from_count(seconds_count(t));
        const auto count = count_from_serial_number(serial);
        ASSERT_TRUE(count) << serial;
        EXPECT_TRUE(same_second(local_time_from_count(*count), t)) << serial;
    }
    // A digit short, a digit too many, a lower-case digit, a wrong prefix, a letter that is no hex
    // digit, and nothing at all.
    for (const char* bad : {"VEK65F45B6", "VEK65F45B688", "VEK65f45B68", "XEK65F45B68", "VEK65F45G68", ""})
        EXPECT_FALSE(count_from_serial_number(bad)) << bad;
}

}  // namespace
