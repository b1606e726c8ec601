// Every record as one CSV row (RFC 4180: CR LF, fields quoted where needed).
#pragma once

#include <ostream>
#include <string>

#include "records_model.h"
#include "run_links.h"

class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out);
    // FATE: how the run ended, known once every log was read.
    void write(const AdapterRecord& record, const LogFileInfo& file, const std::string& station, const RunFate& fate);

private:
    void field(const std::string& text);
    void end_row();
    std::ostream& out_;
    std::string row_;  // one row, reused: millions of rows
    bool row_started_ = false;
};

std::string csv_field(const std::string& text);
