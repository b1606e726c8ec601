// A run's two lines as the parser reads them: nearly every run takes a quick
// path, and what it gives must be what the line's full reading gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "book/parallel_sort.h"
#include "reading/log_file_parser.h"

namespace {

struct Parsed {
    std::vector<AdapterRecord> records;
    std::vector<std::string> unreadable;  // "LINE: reason"
};

Parsed parse(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    Parsed got;
    const ParseTarget target{[&](const AdapterRecord& r) { got.records.push_back(r); },
                             [&](std::uint32_t line, const std::string& reason) {
                                 got.unreadable.push_back(std::to_string(line) + ": " + reason);
                             }};
    EXPECT_TRUE(parse_log_file(f, 0, target));
    std::fclose(f);
    return got;
}

struct RunCase {
    const char* old_line;
    const char* new_line;
    const char* old_serial;  // as the record holds it
    const char* new_serial;  // "": none
    const char* unreadable;  // of line 3, "": none
};

TEST(LogFileParserTest, ARunsLinesGiveWhatTheirFullReadingGives) {
    const RunCase cases[] = {
        {"Old SN: FT0B6606", "New SN: VEK6B7E39E3", "FT0B6606", "VEK6B7E39E3", ""},
        {"Old SN: VEK6B7E39E3", "New SN: VEK6B7E39E4", "VEK6B7E39E3", "VEK6B7E39E4", ""},
        // An escaped byte stays escaped; a byte >= 0x80 is shown escaped too.
        {"Old SN: FT\\x0A06", "New SN: VEK6B7E39E3", "FT\\x0A06", "VEK6B7E39E3", ""},
        {"Old SN: FT\xC3\xA9", "New SN: VEK6B7E39E3", "FT\\xC3\\xA9", "VEK6B7E39E3", ""},
        {"Old SN: FT\\x0a06", "New SN: VEK6B7E39E3", "", "", "2: control byte or broken \\x escape in the line"},
        {"Old SN: ", "New SN: VEK6B7E39E3", "", "VEK6B7E39E3", ""},
        // Not of the station's form: not a "New SN" the station writes.
        {"Old SN: FT0B6606", "New SN: VEK6b7e39e3", "FT0B6606", "",
         "3: \"New SN\" line without a serial number of the station's form"},
        {"Old SN: FT0B6606", "New SN: VEK6B7E39E", "FT0B6606", "",
         "3: \"New SN\" line without a serial number of the station's form"},
        {"Old SN: FT0B6606", "New SN: VEK6B7E39E3 ", "FT0B6606", "",
         "3: \"New SN\" line without a serial number of the station's form"},
        {"Old SN: FT0B6606", "Old SN: FT0B6607", "FT0B6606", "", ""},
    };
    for (const RunCase& c : cases) {
        const Parsed got = parse(std::string("Log started. Location ID:289\r\n") + c.old_line + "\r\n" + c.new_line + "\r\n");
        SCOPED_TRACE(std::string(c.old_line) + " / " + c.new_line);
        const std::string unreadable = got.unreadable.empty() ? "" : got.unreadable.front();
        EXPECT_EQ(unreadable, c.unreadable);
        if (std::string(c.unreadable).rfind("2:", 0) == 0) {
            EXPECT_TRUE(got.records.empty() || got.records.front().old_serial_line != 2);
            continue;
        }
        ASSERT_FALSE(got.records.empty());
        const AdapterRecord& r = got.records.front();
        EXPECT_EQ(r.old_serial, c.old_serial);
        EXPECT_EQ(r.old_serial_line, 2u);
        EXPECT_EQ(r.location, std::optional<std::uint32_t>(289));
        EXPECT_EQ(r.new_serial, c.new_serial);
        EXPECT_EQ(r.new_serial_line, *c.new_serial ? 3u : 0u);
    }
}

TEST(LogFileParserTest, ANewSerialWithoutItsOldOneAndAFirstLineOfARunAreFindings) {
    const Parsed alone = parse("Log started. Location ID:289\r\nNew SN: VEK6B7E39E3\r\n");
    EXPECT_TRUE(alone.records.empty());
    EXPECT_EQ(alone.unreadable, std::vector<std::string>{"2: \"New SN\" line without its \"Old SN\" line"});
    const Parsed first = parse("Old SN: FT0B6606\r\nNew SN: VEK6B7E39E3\r\n");
    EXPECT_EQ(first.unreadable, std::vector<std::string>{"1: the file does not start with a \"Log started\" line"});
    ASSERT_EQ(first.records.size(), 1u);
    EXPECT_EQ(first.records.front().location, std::nullopt);
    EXPECT_EQ(first.records.front().count, 0x6B7E39E3u);
}

// The summary's serial numbers arrive as one station's after another's, each
// nearly sorted: the shapes that led a plain quicksort's pivots astray.
TEST(ParallelSortTest, SortsAsStdSortDoesWhateverTheShape) {
    const std::size_t n = std::size_t{1} << 20;
    std::mt19937 random(7);
    std::vector<std::vector<std::uint64_t>> shapes(4, std::vector<std::uint64_t>(n));
    std::iota(shapes[0].begin(), shapes[0].end(), 0);                             // sorted
    for (std::size_t i = 0; i < n; ++i) shapes[1][i] = (i % (n / 10)) * 10 + i / (n / 10);  // ten sorted runs
    for (std::size_t i = 0; i < n; ++i) shapes[2][i] = n - i;                     // reversed
    for (std::size_t i = 0; i < n; ++i) shapes[3][i] = (std::uint64_t{random()} << 20) | i;  // random
    for (std::vector<std::uint64_t>& shape : shapes) {
        std::vector<std::uint64_t> expected = shape;
        std::sort(expected.begin(), expected.end());
        parallel_sort(shape.begin(), shape.end(), std::less<std::uint64_t>());
        EXPECT_EQ(shape, expected);
    }
}

}  // namespace
