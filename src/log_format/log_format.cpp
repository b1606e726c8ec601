#include "log_format.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void append_padded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

bool is_control(unsigned char b) { return b < 0x20 || b == 0x7F; }

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The digits of text[from, from + width) as a number; -1 when not all digits.
int digits_at(std::string_view text, std::size_t from, std::size_t width) {
    // The caller checks the length first, since the text is indexed here without a bound check.
    int value = 0;
    for (std::size_t i = from; i < from + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
    // The month must be 1 to 12, as it indexes the table. February has 29 days in 2000 but 28 in
    // 1900.
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::string log_stamp(const platform::LocalTime& t) {
    std::string stamp;
    append_padded(stamp, t.year, 4);
    for (int field : {t.month, t.day, t.hour, t.minute, t.second}) {
        stamp += '-';
        append_padded(stamp, field, 2);
    }
    return stamp;
}

std::optional<platform::LocalTime> time_from_log_stamp(std::string_view stamp) {
    if (stamp.size() != kLogStampLength) return std::nullopt;
    for (std::size_t dash : {4, 7, 10, 13, 16})
        if (stamp[dash] != '-') return std::nullopt;
    platform::LocalTime t;
    t.year = digits_at(stamp, 0, 4);
    t.month = digits_at(stamp, 5, 2);
    t.day = digits_at(stamp, 8, 2);
    t.hour = digits_at(stamp, 11, 2);
    t.minute = digits_at(stamp, 14, 2);
    t.second = digits_at(stamp, 17, 2);
    // A field with a non-digit came back as -1 and fails its lower bound here. The month must pass
    // before days_in_month uses it as an index.
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    if (t.day > days_in_month(t.year, t.month)) return std::nullopt;
    return t;
}

std::string log_path(const std::string& stamp) {
    return std::string(kLogDirectory) + "\\" + stamp + std::string(kLogExtension);
}

std::string log_started_line(std::uint32_t location) { return std::string(kLogStartedText) + std::to_string(location); }

std::string old_serial_line(const std::string& serial) { return std::string(kOldSerialText) + serial; }

std::string new_serial_line(const std::string& serial) { return std::string(kNewSerialText) + serial; }

void append_hex_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

std::string escape_log_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C, so that a literal \x0A in the text cannot be
        // taken for an escaped line feed.
        if (is_control(b) || b == '\\') {
            append_hex_escape(out, b);
        } else {
            out += c;
        }
    }
    return out;
}

bool is_escaped_log_text(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (is_control(b)) return false;
        if (b != '\\') continue;
        // The length is tested first, which keeps the three reads after it inside the line.
        if (line.size() - i < 4 || line[i + 1] != 'x' || !is_upper_hex(line[i + 2]) || !is_upper_hex(line[i + 3]))
            return false;
        // Together with the loop's own step this passes all four characters of the escape.
        i += 3;
    }
    return true;
}

std::string_view log_line_text(std::string_view line) { return line; }

std::size_t log_line_size(std::string_view text) { return text.size() + kLogLineEnd.size(); }

bool starts_log_line(std::string_view bytes, std::string_view text) {
    const std::string line = std::string(text) + std::string(kLogLineEnd);
    return !bytes.empty() && bytes.size() <= line.size() && line.compare(0, bytes.size(), bytes) == 0;
}

namespace {

// Calls take(line, ended) for each line of `bytes`, its line end split off.
template <typename Take>
void each_log_line(std::string_view bytes, Take take) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find(kLogLineEnd, at);
        if (end == std::string_view::npos) {
            take(bytes.substr(at), false);
            return;
        }
        take(bytes.substr(at, end - at), true);
        at = end + kLogLineEnd.size();
    }
}

}  // namespace

std::vector<std::string> log_texts(std::string_view bytes) {
    std::vector<std::string> texts;
    each_log_line(bytes, [&](std::string_view line, bool ended) {
        if (ended) texts.emplace_back(log_line_text(line));
    });
    return texts;
}

std::string log_as_texts(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    each_log_line(bytes, [&](std::string_view line, bool ended) {
        out += log_line_text(line);
        if (ended) out += kLogLineEnd;
    });
    return out;
}
