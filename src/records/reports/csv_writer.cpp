#include "reports/csv_writer.h"

#include <string_view>

#include "reports/report_texts.h"

namespace {

// A spreadsheet takes a cell beginning with one of these for a formula (a
// device's serial number or a folder's name could run as one). An apostrophe
// before it makes the cell text.
bool reads_as_formula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

void append_field(std::string& out, const std::string& text) {
    const bool formula = reads_as_formula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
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

}  // namespace

std::string csv_field(const std::string& text) {
    std::string out;
    append_field(out, text);
    return out;
}

CsvWriter::CsvWriter(std::ostream& out) : out_(out) {
    for (const char* name : {"station", "log_file", "init_time", "location_id", "old_sn_line", "old_sn",
                             "new_sn_line", "new_sn", "programmed_at", "result", "written_sn", "replaced_by", "note"})
        field(name);
    end_row();
}

void CsvWriter::write(const AdapterRecord& record, const LogFileInfo& file, const std::string& station,
                      const RunFate& fate, const std::string& note) {
    const bool programmed = !record.new_serial.empty();
    field(station);
    field(file.name);
    field(init_time_text(file));
    field(record.location ? std::to_string(*record.location) : std::string());
    field(std::to_string(record.old_serial_line));
    field(record.old_serial);
    field(programmed ? std::to_string(record.new_serial_line) : std::string());
    field(record.new_serial);
    field(programmed ? programmed_at(record.count) : std::string());
    field(outcome_text(fate.outcome));
    field(fate.written ? serial_text(*fate.written) : std::string());
    field(fate.replaced_by ? serial_text(*fate.replaced_by) : std::string());
    field(note);
    end_row();
}

void CsvWriter::field(const std::string& text) {
    if (row_started_) row_ += ',';
    row_started_ = true;
    append_field(row_, text);
}

void CsvWriter::end_row() {
    row_ += "\r\n";
    out_.write(row_.data(), static_cast<std::streamsize>(row_.size()));
    row_.clear();
    row_started_ = false;
}
