#include "reports/csv_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "reports/report_texts.h"
#include "seconds_count.h"

namespace {

// A spreadsheet takes a cell beginning with one of these for a formula (a
// device's serial number or a folder's name could run as one). An apostrophe
// before it makes the cell text. A switch: a search of the six would be a
// call to the C library for each field, a slow one on Windows.
bool reads_as_formula(std::string_view text) {
    if (text.empty()) return false;
    switch (text[0]) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
    }
}

bool needs_quotes(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

// The most a field of TEXT takes: every byte a doubled quote, the quotes and
// the apostrophe around them.
std::size_t most_field_bytes(std::string_view text) { return 2 * text.size() + 3; }

// Writes the field at TO, which has room for it; the end of what it wrote.
// Byte by byte: the fields are a dozen bytes, millions of times.
char* put_field(char* to, std::string_view text) {
    const bool formula = reads_as_formula(text);
    if (!formula) {
        char* at = to;
        bool plain = true;
        for (const char c : text) {
            if (needs_quotes(c)) {
                plain = false;
                break;
            }
            *at++ = c;
        }
        if (plain) return at;
    }
    char* at = to;
    *at++ = '"';
    if (formula) *at++ = '\'';
    for (const char c : text) {
        if (c == '"') *at++ = '"';
        *at++ = c;
    }
    *at++ = '"';
    return at;
}

void append_field(std::string& out, std::string_view text) {
    const std::size_t size = out.size();
    out.resize(size + most_field_bytes(text));
    out.resize(static_cast<std::size_t>(put_field(&out[size], text) - out.data()));
}

// Digits alone: never quoted.
constexpr std::size_t kMostDigits = 10;
char* put_number(char* to, std::uint32_t n) { return std::to_chars(to, to + kMostDigits, n).ptr; }

constexpr std::size_t kMostTimeFieldBytes = 2 * 31 + 3;  // shown_time's longest, quoted

// The time as shown_time gives it.
char* put_time(char* to, const platform::LocalTime& t, std::string& scratch) {
    if (put_shown_time(to, t)) return to + kShownTimeBytes;  // digits first: never quoted
    scratch.clear();
    append_shown_time(scratch, t);
    return put_field(to, scratch);
}

}  // namespace

std::string csv_field(const std::string& text) {
    std::string out;
    append_field(out, text);
    return out;
}

void CsvRows::append_header(std::string& out) {
    bool first = true;
    for (const char* name : {"station", "log_file", "init_time", "location_id", "old_sn_line", "old_sn",
                             "new_sn_line", "new_sn", "programmed_at", "result", "written_sn", "replaced_by", "note"}) {
        if (!first) out += ',';
        first = false;
        append_field(out, name);
    }
    out += "\r\n";
}

CsvRows::CsvRows(const LogFileInfo& file, const std::string& station) {
    for (const std::string& text : {station, file.name, init_time_text(file)}) {
        append_field(shared_, text);
        shared_ += ',';
    }
}

void CsvRows::append(std::string& out, const AdapterRecord& record, const RunFate& fate, const std::string& note) {
    const bool programmed = !record.new_serial.empty();
    const std::string written = fate.written ? serial_text(*fate.written) : std::string();
    const std::string replaced_by = fate.replaced_by ? serial_text(*fate.replaced_by) : std::string();
    const char* outcome = outcome_text(fate.outcome);
    // Room for the longest row these fields make, then the row written into it.
    const std::size_t size = out.size();
    out.resize(size + shared_.size() + 3 * kMostDigits + kMostTimeFieldBytes + 13 + 2 +
               most_field_bytes(record.old_serial) + most_field_bytes(record.new_serial) + most_field_bytes(outcome) +
               most_field_bytes(written) + most_field_bytes(replaced_by) + most_field_bytes(note));
    char* at = &out[size];
    at = std::copy(shared_.begin(), shared_.end(), at);
    if (record.location) at = put_number(at, *record.location);
    *at++ = ',';
    at = put_number(at, record.old_serial_line);
    *at++ = ',';
    at = put_field(at, record.old_serial);
    *at++ = ',';
    if (programmed) at = put_number(at, record.new_serial_line);
    *at++ = ',';
    at = put_field(at, record.new_serial);
    *at++ = ',';
    if (programmed) at = put_time(at, local_time_from_count(record.count), scratch_);
    *at++ = ',';
    at = put_field(at, outcome);
    *at++ = ',';
    at = put_field(at, written);
    *at++ = ',';
    at = put_field(at, replaced_by);
    *at++ = ',';
    at = put_field(at, note);
    *at++ = '\r';
    *at++ = '\n';
    out.resize(static_cast<std::size_t>(at - out.data()));
}
