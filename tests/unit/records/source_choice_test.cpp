// Where each run's old serial number came from, over groups of readers that
// share writers: what every reading agrees on is certain, however many
// choices of other readers lie between the ones that decide it.
#include <gtest/gtest.h>

#include <vector>

#include "book/source_choice.h"

namespace {

SourceReader reader(std::uint64_t key, std::uint32_t station, std::uint32_t count, bool verified,
                    std::vector<SourceCandidate> candidates) {
    SourceReader r;
    r.key = key;
    r.station = station;
    r.count = count;
    r.verified = verified;
    r.may_write = !verified;
    r.gave = verified ? count + 1000 : 0;
    r.candidates = std::move(candidates);
    return r;
}

// A failed run A read a number that two stations gave (X and Y); X's adapter
// was run again at once at its own station (V), so A's was Y's. A's write was
// read by B, the last reader. Between them sixteen readers, each with two
// "New SN"s and one failed run that all of them (and A) might have read: a search
// that finds A's wrong choice only at B tries every choice of the sixteen
// first, runs out of steps and leaves everything open.
TEST(SourceChoice, AChoiceThatOnlyTheLastReaderRulesOutIsRuledOutAtOnce) {
    constexpr std::uint64_t kX = 100, kY = 101, kA = 200, kHub = 300, kB = 400, kV = 500;
    std::vector<SourceReader> readers;
    readers.push_back(reader(kV, 1, 7, true, {{kX, false}}));
    readers.push_back(reader(kA, 2, 7, false, {{kX, false}, {kY, false}, {kHub, true}}));
    for (std::uint64_t k = 0; k < 16; ++k)
        readers.push_back(reader(1000 + k, 3 + static_cast<std::uint32_t>(k), 50 + static_cast<std::uint32_t>(k), true,
                                 {{2000 + 2 * k, false}, {2001 + 2 * k, false}, {kHub, true}}));
    readers.push_back(reader(kB, 30, 9, true, {{kA, true}}));

    const SourceChoices choices = choose_sources(readers);
    EXPECT_EQ(choices.groups_too_large, 0u);
    const auto certain = [&](std::size_t r, std::size_t candidate) {
        const SourceAnswer& a = choices.answers[r];
        EXPECT_EQ(a.possible, std::vector<std::size_t>{candidate}) << "reader " << r;
        EXPECT_FALSE(a.none_possible) << "reader " << r;
    };
    certain(0, 0);                   // V: X's own adapter
    EXPECT_EQ(choices.answers[1].possible, (std::vector<std::size_t>{1, 2}));  // A: Y's, or the failed run's write
    certain(readers.size() - 1, 0);  // B: A's write
    EXPECT_EQ(choices.answers[2].possible, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
