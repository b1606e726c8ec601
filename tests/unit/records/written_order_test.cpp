// A station's files put in the order written from their spans alone: the
// files made after a clock set back sort among the hours before by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stations/written_order.h"

namespace {

struct OrderCase {
    const char* what;
    std::vector<FileSpan> spans;  // in the order of names
    std::vector<std::size_t> written;
};

TEST(WrittenOrder, FilesGoBackIntoAnotherClocksSpanOnlyWhereTheyOverlap) {
    const OrderCase cases[] = {
        {"files that overlap nothing keep the order of their names", {{0, 50}, {60, 60}, {60, 90}, {100, std::nullopt}}, {0, 1, 2, 3}},
        {"a busy station set back: each clock's files in name order, the later clock after",
         {{0, 100}, {10, 210}, {200, 300}, {220, 400}}, {0, 2, 1, 3}},
        {"a file that fits after both clocks: the fewest files out of name order",
         {{0, 100}, {10, 110}, {120, 200}, {125, 210}}, {0, 2, 1, 3}},
        {"after the first clock's last file, the later clock goes on", {{0, 100}, {5, 98}, {105, 150}}, {0, 1, 2}},
        {"two set-backs: three clocks, each after the one it goes back into",
         {{0, 100}, {10, 200}, {20, 300}, {110, 120}, {210, 220}}, {0, 3, 1, 4, 2}},
        {"a file without a stamp stays after the file before it by name",
         {{0, 100}, {10, 210}, {std::nullopt, std::nullopt}, {200, 300}, {220, 400}}, {0, 3, 1, 2, 4}},
        {"a file's INIT in the second of the last New SN before it is no overlap", {{0, 100}, {100, 200}}, {0, 1}},
        {"set back further than the era before began: its files sort first, and are written last",
         {{-1000, -900}, {50, 500}, {100, 150}, {160, 200}}, {0, 2, 3, 1}},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(written_order(c.spans), c.written) << c.what;
}

// A clock that starts at the same hour at every boot: every file overlaps
// every one before it, each an era of its own, in the order of names.
TEST(WrittenOrder, AClockThatGoesBackAtEveryBootKeepsTheOrderOfNames) {
    std::vector<FileSpan> spans;
    std::vector<std::size_t> names;
    for (std::int64_t boot = 0; boot < 2000; ++boot) {
        spans.push_back({boot, 100000 + boot});
        names.push_back(static_cast<std::size_t>(boot));
    }
    EXPECT_EQ(written_order(spans), names);
}

}  // namespace
