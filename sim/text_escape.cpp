/*
 * Converts between raw device texts and their escaped spelling. Unescaping an escaped text gives
 * back the original bytes, provided it holds no zero byte: escape_text writes one as \x00, but
 * unescape_text refuses it.
 */
#include "text_escape.h"

#include <stdexcept>

namespace sim {
namespace {

// Returns -1 for anything that is not a hex digit, so callers can test for a negative result.
int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escape_text(std::string_view text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // index outside kDigits.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                // Byte 0xe9 falls outside this range and becomes \xe9: its high half picks 'e',
                // its low half '9'.
                if (byte >= 0x20 && byte < 0x7f) {
                    out += c;
                } else {
                    out += "\\x";
                    out += kDigits[byte >> 4];
                    out += kDigits[byte & 0xf];
                }
        }
    }
    return out;
}

std::string quote_text(std::string_view text) { return '"' + escape_text(text) + '"'; }

std::string unescape_text(std::string_view escaped) {
    std::string out;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        // Steps to the character after the backslash, and fails if there is none.
        if (++i == escaped.size()) throw std::invalid_argument("text ends in a lone backslash");
        switch (escaped[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // The bounds test comes first, so a cut-off "\x4" gives -1 for the missing digit
                // instead of reading past the end.
                const int high = i + 1 < escaped.size() ? hex_digit_value(escaped[i + 1]) : -1;
                const int low = i + 2 < escaped.size() ? hex_digit_value(escaped[i + 2]) : -1;
                if (high < 0 || low < 0) throw std::invalid_argument("\\x needs two hex digits");
                if (high == 0 && low == 0) throw std::invalid_argument("\\x00 cannot be part of a text");
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits; the loop's own increment then moves past them.
                i += 2;
                break;
            }
            default:
                throw std::invalid_argument(std::string("unknown escape \\") + escaped[i]);
        }
    }
    return out;
}

}  // namespace sim
