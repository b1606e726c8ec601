// Pieces of one output made on several threads come out in the order of
// their numbers, whatever order the threads finish in; a failed write stops
// every thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "reports/ordered_pieces.h"

namespace {

TEST(OrderedPiecesTest, PiecesAndTheirPartsComeOutInTheirOrderWhateverThreadFinishesFirst) {
    std::string out;
    OrderedPieces pieces([&](std::string_view text) {
        out += text;
        return true;
    });
    // The last piece is made first and in two parts; its thread waits for
    // the others, which are started after it.
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        std::string text = "2a";
        EXPECT_TRUE(pieces.write(2, text));
        EXPECT_TRUE(text.empty());
        text = "2b|";
        EXPECT_TRUE(pieces.finish(2, text));
    });
    threads.emplace_back([&] {
        std::string text = "1|";
        EXPECT_TRUE(pieces.finish(1, text));
    });
    threads.emplace_back([&] {
        std::string text;  // a file with no rows still passes the turn on
        EXPECT_TRUE(pieces.finish(0, text));
    });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(out, "1|2a2b|");
}

TEST(OrderedPiecesTest, AFailedWriteStopsTheThreadsThatWaitAndTheOnesToCome) {
    int writes = 0;
    OrderedPieces pieces([&](std::string_view) { return ++writes < 2; });  // the second write fails: a full disk
    std::thread later([&] {
        std::string text = "2";
        EXPECT_FALSE(pieces.finish(2, text));  // waits for piece 1, which never comes
    });
    std::string text = "0";
    EXPECT_TRUE(pieces.finish(0, text));
    text = "1";
    EXPECT_FALSE(pieces.finish(1, text));
    later.join();
    EXPECT_TRUE(pieces.stopped());
    text = "3";
    EXPECT_FALSE(pieces.write(3, text));
    EXPECT_EQ(writes, 2);
}

}  // namespace
