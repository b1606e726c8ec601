// Turns the lines of one log file into adapter records and unreadable lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <functional>
#include <string>

#include "log_format.h"
#include "reading/file_content.h"
#include "reading/line_reader.h"
#include "reading/log_line.h"
#include "reading/records_model.h"
#include "seconds_count.h"

struct ParseTarget {
    std::function<void(const AdapterRecord&)> record;
    std::function<void(std::uint32_t line, std::string reason)> unreadable;
};

// Reads the open file to its end, or to LIMIT bytes (its length when the
// run first looked at it); false on a read error (what was read before
// stays reported).
bool parse_log_file(std::FILE* file, std::uint32_t file_index, const ParseTarget& target,
                    std::uint64_t limit = ~std::uint64_t{0});

namespace log_file_parser_detail {

// Printable ASCII without a backslash: text classify_log_line takes as it
// stands (nothing to unescape, nothing to escape for showing).
inline bool plain_text(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || b == '\\') return false;
    }
    return true;
}

// "Old SN: " and "New SN: " are eight bytes: compared as one word, not by a
// call to memcmp for every line.
static_assert(kOldSerialText.size() == 8 && kNewSerialText.size() == 8);
inline bool starts_with(std::string_view text, std::string_view prefix) {
    if (text.size() < 8) return false;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, text.data(), 8);
    std::memcpy(&b, prefix.data(), 8);
    return a == b;
}

}  // namespace log_file_parser_detail

// The same with the calls made directly, not through std::function: the
// summary's and the lookup's first reading pass millions of runs.
// ON_UNREADABLE(line, reason) takes the reason as a std::string.
template <typename OnRecord, typename OnUnreadable>
bool parse_log_lines(std::FILE* file, std::uint32_t file_index, OnRecord&& on_record, OnUnreadable&& on_unreadable,
                     std::uint64_t limit) {
    LineReader reader(file, limit);
    if (const auto reason = not_a_station_log(reader.head())) {
        on_unreadable(0, *reason);
        return !reader.read_error();
    }
    RawLine raw;
    AdapterRecord pending;        // an "Old SN" line still open for its "New SN"
    bool has_pending = false;
    std::optional<std::uint32_t> location;
    auto flush = [&] {
        if (has_pending) on_record(pending);
        has_pending = false;
    };
    while (reader.next(raw)) {
        if (raw.problem) {
            on_unreadable(raw.number, raw.problem);
            continue;
        }
        // The two lines of nearly every run, taken without a LogLine: what
        // classify_log_line makes of them, at a fraction of the cost.
        if (raw.number > 1 && raw.text.size() > kOldSerialText.size() && log_file_parser_detail::starts_with(raw.text, kOldSerialText) &&
            log_file_parser_detail::plain_text(raw.text.substr(kOldSerialText.size()))) {
            flush();
            pending.file = file_index;
            pending.old_serial_line = raw.number;
            // Not an optional copied whole: that stalls on the copy just made.
            if (location) {
                pending.location = *location;
            } else {
                pending.location.reset();
            }
            pending.old_serial.assign(raw.text.substr(kOldSerialText.size()));
            pending.new_serial.clear();
            pending.new_serial_line = 0;
            pending.count = 0;
            has_pending = true;
            continue;
        }
        if (has_pending && log_file_parser_detail::starts_with(raw.text, kNewSerialText)) {
            const std::string_view serial = raw.text.substr(kNewSerialText.size());
            if (const auto count = count_from_serial_number(serial)) {
                pending.new_serial.assign(serial);
                pending.new_serial_line = raw.number;
                pending.count = *count;
                flush();
                continue;
            }
        }
        LogLine line = classify_log_line(raw.text);
        if (raw.number == 1 && line.kind != LogLineKind::LogStarted && line.kind != LogLineKind::Unreadable)
            on_unreadable(1, "the file does not start with a \"Log started\" line");
        switch (line.kind) {
        case LogLineKind::LogStarted:
            // Another INIT in the same second appends to the file.
            flush();
            location = line.location;
            break;
        case LogLineKind::OldSerial:
            flush();
            pending = AdapterRecord{file_index, raw.number, location, std::move(line.serial), {}, 0, 0};
            has_pending = true;
            break;
        case LogLineKind::NewSerial:
            if (!has_pending) {
                on_unreadable(raw.number, "\"New SN\" line without its \"Old SN\" line");
                break;
            }
            pending.new_serial = std::move(line.serial);
            pending.new_serial_line = raw.number;
            pending.count = line.count;
            flush();
            break;
        case LogLineKind::Unreadable:
            on_unreadable(raw.number, line.reason);
            break;
        }
    }
    flush();
    return !reader.read_error();
}
