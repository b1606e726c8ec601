#include "reports/csv_writer.h"

#include <charconv>
#include <cstdint>

#include "reports/report_texts.h"
#include "seconds_count.h"

namespace {

// A spreadsheet takes a cell beginning with one of these for a formula (a
// device's serial number or a folder's name could run as one). An apostrophe
// before it makes the cell text.
bool reads_as_formula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

bool needs_quotes(std::string_view text) {
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void append_field(std::string& out, std::string_view text) {
    const bool formula = reads_as_formula(text);
    if (!formula && !needs_quotes(text)) {
        out += text;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Digits alone: never quoted.
void append_number(std::string& out, std::uint32_t n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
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
    out += shared_;
    if (record.location) append_number(out, *record.location);
    out += ',';
    append_number(out, record.old_serial_line);
    out += ',';
    append_field(out, record.old_serial);
    out += ',';
    if (programmed) append_number(out, record.new_serial_line);
    out += ',';
    append_field(out, record.new_serial);
    out += ',';
    if (programmed) {
        scratch_.clear();
        append_shown_time(scratch_, local_time_from_count(record.count));
        append_field(out, scratch_);
    }
    out += ',';
    append_field(out, outcome_text(fate.outcome));
    out += ',';
    if (fate.written) append_field(out, serial_text(*fate.written));
    out += ',';
    if (fate.replaced_by) append_field(out, serial_text(*fate.replaced_by));
    out += ',';
    append_field(out, note);
    out += "\r\n";
}
