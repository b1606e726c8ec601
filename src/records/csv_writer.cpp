/*
 * Writes the header when the writer is made and then one row per record; both go through the same
 * row function, which quotes fields and ends lines.
 */
#include "csv_writer.h"

#include "report_texts.h"

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside a field is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

CsvWriter::CsvWriter(std::ostream& out) : out_(out) {
    // The order must match that of the fields in write, as nothing else ties a value to its
    // column.
    row({"station", "log_file", "init_time", "location_id", "old_sn_line", "old_sn", "new_sn_line", "new_sn",
         "programmed_at", "result"});
}

void CsvWriter::write(const AdapterRecord& record, const LogFileInfo& file, const std::string& station) {
    // A run without a new serial number leaves its line, number and time empty, so the row keeps
    // its ten fields.
    const bool programmed = !record.new_serial.empty();
    row({station, file.name, init_time_text(file), record.location ? std::to_string(*record.location) : "",
         std::to_string(record.old_serial_line), record.old_serial,
         programmed ? std::to_string(record.new_serial_line) : "", record.new_serial,
         programmed ? programmed_at(record.count) : "", programmed ? "programmed" : "no new SN"});
}

void CsvWriter::row(const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out_ << ',';
        out_ << csv_field(fields[i]);
    }
    out_ << "\r\n";
}
