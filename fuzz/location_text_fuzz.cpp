// Fuzz target: the location box's text conversion against a model of its own.
//
// The model below is deliberately built another way than the production
// reader: it matches the base prefix from a table, collects the digits first
// and only then evaluates them in 128-bit arithmetic with a saturating cap,
// and it derives the 32-bit location from the signed 128-bit value. Every
// input is checked for both integer ranges: accepted exactly when the model
// accepts, the same location, and on rejection exactly the conversion error
// text the error dialog shows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "exceptions.h"
#include "location_text.h"

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

struct Prefix {
    const char* spelling;
    unsigned base;
};

// Longest spellings first so that "0x" wins over a plain leading zero.
constexpr Prefix kPrefixes[] = {
    {"0x", 16}, {"0X", 16}, {"$", 16}, {"x", 16}, {"X", 16}, {"%", 2}, {"&", 8},
};

std::optional<unsigned> digit_of(char c, unsigned base) {
    unsigned v;
    if ('0' <= c && c <= '9')
        v = static_cast<unsigned>(c - '0');
    else if ('a' <= c && c <= 'z')
        v = 10u + static_cast<unsigned>(c - 'a');
    else if ('A' <= c && c <= 'Z')
        v = 10u + static_cast<unsigned>(c - 'A');
    else
        return std::nullopt;
    if (v >= base) return std::nullopt;
    return v;
}

std::optional<std::uint32_t> model_location(const std::string& text, IntegerRange range) {
    if (text.size() > 255) return std::nullopt;
    std::string rest = text;
    const std::size_t first_non_blank = rest.find_first_not_of(" \t");
    if (first_non_blank == std::string::npos) return std::nullopt;  // empty or blanks only
    rest.erase(0, first_non_blank);

    bool minus = false;
    if (rest[0] == '+' || rest[0] == '-') {
        minus = rest[0] == '-';
        rest.erase(0, 1);
    }

    unsigned base = 10;
    for (const Prefix& p : kPrefixes) {
        const std::string spelling = p.spelling;
        if (rest.compare(0, spelling.size(), spelling) == 0) {
            base = p.base;
            rest.erase(0, spelling.size());
            break;
        }
    }
    if (rest.empty()) return std::nullopt;

    // Saturate well above every limit: 2^66 stays far from 128-bit overflow
    // even after one more step of base 16.
    const u128 cap = u128{1} << 66;
    u128 magnitude = 0;
    for (char c : rest) {
        const std::optional<unsigned> d = digit_of(c, base);
        if (!d) return std::nullopt;
        magnitude = magnitude * base + *d;
        if (magnitude > cap) magnitude = cap;
    }

    const unsigned bits = range == IntegerRange::Int64 ? 64 : 32;
    u128 limit;
    if (base == 10)
        limit = (u128{1} << (bits - 1)) - (minus ? 0 : 1);
    else
        limit = (u128{1} << bits) - 1;
    if (magnitude > limit) return std::nullopt;

    const i128 value = minus ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
    const i128 modulus = i128{1} << 32;
    i128 low = value % modulus;  // C++ remainder keeps the sign of the value
    if (low < 0) low += modulus;
    return static_cast<std::uint32_t>(low);
}

[[noreturn]] void finding(const std::string& text, IntegerRange range, const std::string& what) {
    std::fprintf(stderr, "location text finding (%s range), text of %zu bytes: %s\n",
                 range == IntegerRange::Int64 ? "64-bit" : "32-bit", text.size(), what.c_str());
    std::abort();
}

void check(const std::string& text, IntegerRange range) {
    const std::optional<std::uint32_t> expected = model_location(text, range);
    try {
        const std::uint32_t got = location_from_text(text, range);
        if (!expected) finding(text, range, "accepted, location " + std::to_string(got) + ", model rejects");
        if (got != *expected)
            finding(text, range, "location " + std::to_string(got) + ", model says " + std::to_string(*expected));
    } catch (const tk::EConvertError& error) {
        if (expected) finding(text, range, "rejected, model accepts with location " + std::to_string(*expected));
        // what() is a C string: a NUL inside the text (which an edit box
        // never holds) ends the message there.
        const std::string wanted = "\"" + text + "\" is an invalid integer";
        if (std::strcmp(error.what(), wanted.c_str()) != 0)
            finding(text, range, std::string("wrong message: ") + error.what());
    }
    // Anything else escapes and libFuzzer reports it as a crash.
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(text, IntegerRange::Int64);
    check(text, IntegerRange::Int32);
    return 0;
}
