#include "location_text.h"

#include "exceptions.h"

namespace {

[[noreturn]] void reject(const std::string& text) {
    throw tk::EConvertError("\"" + text + "\" is an invalid integer");
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;  // never a digit of any base
}

}  // namespace

std::uint32_t location_from_text(const std::string& text, IntegerRange range) {
    // The edit box's own conversion never looks at texts this long.
    if (text.size() >= 256) reject(text);

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;

    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    unsigned base = 10;
    if (i < n) {
        const char c = text[i];
        if (c == '$' || c == 'x' || c == 'X') {
            base = 16;
            ++i;
        } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            base = 16;
            i += 2;
        } else if (c == '%') {
            base = 2;
            ++i;
        } else if (c == '&') {
            base = 8;
            ++i;
        }
    }
    if (i == n) reject(text);  // nothing, or a sign or prefix without digits

    // Decimal texts are signed numbers of the build's width; the other bases
    // may use every bit of it.
    std::uint64_t limit;
    if (range == IntegerRange::Int64)
        limit = base == 10 ? (negative ? 0x8000000000000000u : 0x7FFFFFFFFFFFFFFFu) : ~std::uint64_t{0};
    else
        limit = base == 10 ? (negative ? 0x80000000u : 0x7FFFFFFFu) : 0xFFFFFFFFu;

    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const unsigned digit = static_cast<unsigned>(digit_value(text[i]));
        if (digit >= base) reject(text);
        if (value > (limit - digit) / base) reject(text);
        value = value * base + digit;
    }

    const auto low = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - low) : low;
}
