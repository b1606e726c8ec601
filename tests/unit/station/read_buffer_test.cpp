#include "read_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A read buffer with bytes right after it, so that reading past its end
// shows up as a wrong result even without a sanitizer.
struct Guarded {
    ReadBuffer buffer;
    char after[8];

    explicit Guarded(const std::string& content, const std::string& tail = "ZZZZZZZ") {
        std::memset(buffer, 0, sizeof buffer);
        std::memset(after, 0, sizeof after);
        std::memcpy(buffer, content.data(), std::min(content.size(), sizeof buffer));
        std::memcpy(after, tail.data(), std::min(tail.size(), sizeof after));
    }
};

TEST(BufferText, StopsAtTheFirstNulOrTheBufferEnd) {
    EXPECT_EQ(buffer_text(Guarded("").buffer), "");
    EXPECT_EQ(buffer_text(Guarded("VEK65F45B68").buffer), "VEK65F45B68");
    EXPECT_EQ(buffer_text(Guarded(std::string("AB\0CD", 5)).buffer), "AB");
}

TEST(SerialMatches, ComparesUpToAndIncludingTheTerminator) {
    const std::string serial = "VEK65F45B68";
    struct Case {
        std::string buffer;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"VEK65F45B68", true},
        {std::string("VEK65F45B68\0junk", 16), true},  // bytes after the NUL do not count
        {"vek65f45b68", false},                        // case-sensitive
        {"VEK65F45b68", false},
        {"VEK65F45B6", false},
        {"VEK65F45B689", false},
        {"", false},
        {"VEK65F45B6\xE8", false},  // 0xE8 vs '8' (0x38): high bit
        {serial + std::string(64 - serial.size(), 'X'), false},  // no NUL at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(serial_matches(serial, Guarded(c.buffer).buffer), c.matches) << c.buffer;
    EXPECT_FALSE(serial_matches("", Guarded("VEK").buffer));
    EXPECT_TRUE(serial_matches("", Guarded("").buffer));
}

TEST(SerialMatches, AnUnterminatedBufferEndsAtItsBoundary) {
    // A compare that ran on into the following bytes would get both of
    // these wrong: it would see the 'Z' as part of the buffer's text.
    const std::string full(64, 'A');
    EXPECT_TRUE(serial_matches(full, Guarded(full, "ZZZZ").buffer));
    EXPECT_FALSE(serial_matches(full + "Z", Guarded(full, "Z").buffer));
    EXPECT_EQ(buffer_text(Guarded(full, "Z").buffer), full);
}

}  // namespace
