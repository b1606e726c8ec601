/*
 * Checks location_from_text(), which turns text into a 32-bit location, using tables of accepted
 * and rejected inputs. Accepted text has optional leading spaces or tabs, an optional sign, an
 * optional base prefix and then digits up to the very end. The IntegerRange argument limits the
 * magnitude first; only then is the value cut to its low 32 bits and negated if signed. Rejected
 * inputs go through expect_rejected(), which also compares the message.
 */
#include "location_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.h"

namespace {

using R = IntegerRange;

struct Accepted {
    std::string text;
    R range;
    std::uint32_t location;
};

// The same location is spelled in several bases: $121 is 256 + 32 + 1 and &441 is 4*64 + 4*8 + 1,
// both 289. For "-4294967297" the low 32 bits are 1, and negating that gives 0xFFFFFFFF.
TEST(LocationFromText, AcceptsEverySyntaxForm) {
    const std::vector<Accepted> cases = {
        {"289", R::Int64, 289},
        {"   289", R::Int64, 289},
        {"\t289", R::Int64, 289},
        {" \t 289", R::Int64, 289},
        {"+289", R::Int64, 289},
        {"$121", R::Int64, 289},
        {"x121", R::Int64, 289},
        {"X121", R::Int64, 289},
        {"0x121", R::Int64, 289},
        {"0X121", R::Int64, 289},
        {"&441", R::Int64, 289},
        {"%101", R::Int64, 5},
        {"$aBcDeF", R::Int64, 0xABCDEF},
        {"0", R::Int64, 0},
        {"-0", R::Int64, 0},
        {"000000000000000000000000000000289", R::Int64, 289},  // leading zeros never overflow
        {"$0000000000000000000000000000000FF", R::Int32, 0xFF},
        {" -$10", R::Int64, 0xFFFFFFF0},
        {"-1", R::Int64, 0xFFFFFFFF},
        {"-1", R::Int32, 0xFFFFFFFF},
        {"4294967295", R::Int64, 0xFFFFFFFF},
        {"4294967296", R::Int64, 0},           // low 32 bits only
        {"-4294967297", R::Int64, 0xFFFFFFFF},  // negated after truncation
    };
    for (const auto& c : cases)
        EXPECT_EQ(location_from_text(c.text, c.range), c.location) << '"' << c.text << '"';
}

// Decimal numbers keep to the signed range, with one more allowed after a minus. Hex, octal and
// binary may use the full unsigned width with either sign, so "-0xFFFFFFFF" fits Int32 and negates
// to 1.
TEST(LocationFromText, MagnitudeLimitsDependOnRangeBaseAndSign) {
    const std::vector<Accepted> cases = {
        {"9223372036854775807", R::Int64, 0xFFFFFFFF},
        {"-9223372036854775808", R::Int64, 0},
        {"$FFFFFFFFFFFFFFFF", R::Int64, 0xFFFFFFFF},
        {"-$FFFFFFFFFFFFFFFF", R::Int64, 1},
        {"%" + std::string(64, '1'), R::Int64, 0xFFFFFFFF},
        {"&1777777777777777777777", R::Int64, 0xFFFFFFFF},
        {"2147483647", R::Int32, 0x7FFFFFFF},
        {"-2147483648", R::Int32, 0x80000000},
        {"$FFFFFFFF", R::Int32, 0xFFFFFFFF},
        {"-0xFFFFFFFF", R::Int32, 1},
        {"%" + std::string(32, '1'), R::Int32, 0xFFFFFFFF},
        {"&37777777777", R::Int32, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(location_from_text(c.text, c.range), c.location) << '"' << c.text << '"';
}

struct Rejected {
    std::string text;
    R range;
};

void expect_rejected(const std::string& text, R range) {
    try {
        location_from_text(text, range);
        // Only EConvertError is caught below, so an exception of another type fails the test as
        // well.
        ADD_FAILURE() << "accepted \"" << text << '"';
    } catch (const tk::EConvertError& e) {
        const std::string message = "\"" + text + "\" is an invalid integer";
        EXPECT_STREQ(e.what(), message.c_str());  // what() ends at an embedded NUL
    }
}

TEST(LocationFromText, RejectsMalformedTextsWithTheTextInTheMessage) {
    // "\0" "12" is split because "\012" would be a single newline character. The explicit length 3
    // keeps the NUL, which would otherwise end the string.
    const std::vector<std::string> texts = {
        "", "   ", "\t", "-", "+", "$", "x", "0x", "-0X", "%", "&", "abc", "12 ", " 12 ", "1 2",
        "- 1", "\n12", "12\r", "\v12", "+-1", "--1", "$-1", "0x0x1", "$$1", "00x1", "%2", "&8",
        "$G", "1.0", "1e3", "0b1", "1,000", std::string("\0" "12", 3), std::string("12\0", 3),
    };
    // Malformed text must fail whatever the range, so each one is tried with both.
    for (const auto& t : texts) {
        expect_rejected(t, R::Int64);
        expect_rejected(t, R::Int32);
    }
}

// Many entries are one past a limit accepted above: "$10000000000000000" is 2^64, and "%1" with 32
// zeros is 2^32.
TEST(LocationFromText, RejectsMagnitudesBeyondTheRange) {
    const std::vector<Rejected> cases = {
        {"9223372036854775808", R::Int64},
        {"+9223372036854775808", R::Int64},
        {"-9223372036854775809", R::Int64},
        {"18446744073709551615", R::Int64},  // fits the other bases only
        {"$10000000000000000", R::Int64},
        {"-$10000000000000000", R::Int64},
        {"%1" + std::string(64, '0'), R::Int64},
        {"&2000000000000000000000", R::Int64},
        {"99999999999999999999999999", R::Int64},  // wraps 64 bits if unchecked
        {"2147483648", R::Int32},
        {"-2147483649", R::Int32},
        {"4294967295", R::Int32},
        {"$100000000", R::Int32},
        {"%1" + std::string(32, '0'), R::Int32},
        {"&40000000000", R::Int32},
    };
    for (const auto& c : cases) expect_rejected(c.text, c.range);
}

// The length counts even when the extra characters do not change the value: 254 blanks and a digit
// make 255 and pass, one more blank makes 256 and fails.
TEST(LocationFromText, TextsOf256CharactersOrMoreAreRejected) {
    EXPECT_EQ(location_from_text(std::string(254, ' ') + "7", R::Int64), 7u);
    EXPECT_EQ(location_from_text(std::string(254, '0') + "7", R::Int32), 7u);
    expect_rejected(std::string(255, ' ') + "7", R::Int64);
    expect_rejected(std::string(255, '0') + "7", R::Int32);
    expect_rejected(std::string(1000, '0'), R::Int64);
}

}  // namespace
