/*
 * Sorts one log line, its line end already removed, into a kind with its fields, or into an
 * unreadable line with a reason. Empty text and broken escapes are turned away first, then the
 * three known beginnings are tried in turn. A location must be a plain 32-bit decimal and a new
 * serial number must yield a seconds count, while an old serial number may be any escaped text.
 */
#include "reading/log_line.h"

#include <algorithm>
#include <limits>

#include "log_format.h"
#include "seconds_count.h"

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

LogLine unreadable(std::string reason) {
    LogLine line;
    line.reason = std::move(reason);
    return line;
}

// An unsigned 32-bit decimal without sign, blank or leading zero.
bool parse_location(std::string_view digits, std::uint32_t& value) {
    // Ten digits are the length of 4294967295, so v cannot overflow its 64 bits; 4294967296 passes
    // here and fails the range check below.
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > std::numeric_limits<std::uint32_t>::max()) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

std::string shown_log_text(std::string_view escaped) {
    // Nearly every line is plain ASCII: copied whole.
    if (std::none_of(escaped.begin(), escaped.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::string(escaped);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        const auto b = static_cast<unsigned char>(c);
        // Backslashes pass unchanged: the text is already escaped, and escaping it a second time
        // would alter it.
        if (b < 0x80)
            out += c;
        else
            append_hex_escape(out, b);
    }
    return out;
}

LogLine classify_log_line(std::string_view text) {
    if (text.empty()) return unreadable("empty line");
    if (!is_escaped_log_text(text)) return unreadable("control byte or broken \\x escape in the line");
    LogLine line;
    if (starts_with(text, kLogStartedText)) {
        if (!parse_location(text.substr(kLogStartedText.size()), line.location))
            return unreadable("\"Log started\" line without a location ID");
        line.kind = LogLineKind::LogStarted;
    } else if (starts_with(text, kOldSerialText)) {
        line.kind = LogLineKind::OldSerial;
        // Nothing after the prefix is accepted too, as an empty serial number; only bytes from
        // 0x80 up are changed for showing.
        line.serial = shown_log_text(text.substr(kOldSerialText.size()));
    } else if (starts_with(text, kNewSerialText)) {
        const std::string_view serial = text.substr(kNewSerialText.size());
        const auto count = count_from_serial_number(serial);
        if (!count) return unreadable("\"New SN\" line without a serial number of the station's form");
        line.kind = LogLineKind::NewSerial;
        line.serial = std::string(serial);
        line.count = *count;
    } else {
        return unreadable("not a line the station writes");
    }
    return line;
}
