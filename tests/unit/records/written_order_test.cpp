// A station's files put in the order written from their spans alone: the
// files made after a clock set back sort among the hours before by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stations/written_order.h"

namespace {

// Times are in seconds: the file's INIT, its last New SN, and the time of the first number it
// read. The third may be left out, and a case that does so is decided by INIT and last New SN
// alone.
FileSpan s(std::optional<std::int64_t> init, std::optional<std::int64_t> last,
           std::optional<std::int64_t> first_read = std::nullopt) {
    return FileSpan{init, last, first_read};
}

// Seconds in a day, the unit of the spans. The case built on it puts a first read 7194 s after its
// file's INIT: kDay + 148 against kDay - 7046.
constexpr std::int64_t kDay = 86400;

struct OrderCase {
    const char* what;
    std::vector<FileSpan> spans;  // in the order of names
    // Indices into spans, first written first: {0, 2, 1, 3} says that the third file by name was
    // written second.
    std::vector<std::size_t> written;
};

// In the busy station's case the file 10 to 210 starts before the file 0 to 100 has ended, so the
// clock was set back between them. The file from 200 cannot follow one that ended at 210, but it
// can follow 100, so it belongs to the first clock. That gives 0, 2 for the first clock, then 1, 3
// for the later one.
TEST(WrittenOrder, FilesGoBackIntoAnotherClocksSpanOnlyWhereTheyOverlap) {
    // A first read can move a file that overlaps nothing: the one from 50 to 60 read a number of
    // time 160, later than the ends at 150 and 158, so it goes behind both files.
    const OrderCase cases[] = {
        {"files that overlap nothing keep the order of their names", {s(0, 50), s(60, 60), s(60, 90), s(100, std::nullopt)}, {0, 1, 2, 3}},
        {"a busy station set back: each clock's files in name order, the later clock after",
         {s(0, 100), s(10, 210), s(200, 300), s(220, 400)}, {0, 2, 1, 3}},
        {"a file that fits after both clocks: the fewest files out of name order",
         {s(0, 100), s(10, 110), s(120, 200), s(125, 210)}, {0, 2, 1, 3}},
        {"after the first clock's last file, the later clock goes on", {s(0, 100), s(5, 98), s(105, 150)}, {0, 1, 2}},
        {"two set-backs: three clocks, each after the one it goes back into",
         {s(0, 100), s(10, 200), s(20, 300), s(110, 120), s(210, 220)}, {0, 3, 1, 4, 2}},
        {"a file without a stamp stays after the file before it by name",
         {s(0, 100), s(10, 210), s(std::nullopt, std::nullopt), s(200, 300), s(220, 400)}, {0, 3, 1, 2, 4}},
        {"a file's INIT in the second of the last New SN before it is no overlap", {s(0, 100), s(100, 200)}, {0, 1}},
        {"a retry after a set-back read a number of a later file's time: that file was written before",
         {s(-1000, -900), s(50, 60, 160), s(100, 150), s(155, 158)}, {0, 2, 3, 1}},
        {"the file that ended before the number read is its writer's, not one of the later clock that holds its time",
         {s(0, 100), s(10, 120, 150), s(110, 112), s(130, 200)}, {0, 2, 1, 3}},
        {"a number read of its own file's time or a file before it by name orders nothing",
         {s(0, 50), s(100, 150, 120), s(200, 250, 140)}, {0, 1, 2}},
        {"a short run after a set-back goes on in the next file by name, whose retry read its failed write at once",
         {s(-100000, -90000), s(0, 110, 8000), s(115, 200, 112), s(7000, 7900)}, {0, 3, 1, 2}},
        {"a file of the clock before whose first read is hours after that run is not carried with it",
         {s(-100000, -90000), s(0, 600, 8000), s(7000, 7500, 6990), s(7600, 7900)}, {0, 2, 3, 1}},
        {"a first read hours after the INIT is another station's number: the file after it by name, ended long before, wrote nothing of it",
         {s(0, 150), s(kDay - 7046, kDay - 6926, kDay + 148), s(kDay, kDay + 147), s(2 * kDay - 7200, 2 * kDay - 7050, 2 * kDay + 60),
          s(2 * kDay - 7045, 2 * kDay - 6960)},
         {0, 2, 1, 3, 4}},
        {"set back further than the era before began: its files sort first, and are written last",
         {s(-1000, -900), s(50, 500), s(100, 150), s(160, 200)}, {0, 2, 3, 1}},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(written_order(c.spans), c.written) << c.what;
}

// A clock that starts at the same hour at every boot: every file overlaps
// every one before it, each an era of its own, in the order of names.
TEST(WrittenOrder, AClockThatGoesBackAtEveryBootKeepsTheOrderOfNames) {
    // The last INIT, 1999, is still below the first file's end, 100000, so no file can be placed
    // after an earlier one's end and name order is all that is left.
    std::vector<FileSpan> spans;
    std::vector<std::size_t> names;
    for (std::int64_t boot = 0; boot < 2000; ++boot) {
        spans.push_back(s(boot, 100000 + boot));
        names.push_back(static_cast<std::size_t>(boot));
    }
    EXPECT_EQ(written_order(spans), names);
}

}  // namespace
