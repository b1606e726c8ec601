// Every record as one CSV row (RFC 4180: CR LF, fields quoted where needed).
#pragma once

#include <ostream>
#include <string>

#include "reading/records_model.h"
#include "book/adapter_account.h"

class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out);
    // FATE: how the run ended, known once every log was read; NOTE: what the
    // logs cannot tell about it, or only make likely.
    void write(const AdapterRecord& record, const LogFileInfo& file, const std::string& station, const RunFate& fate,
               const std::string& note = {});

private:
    void field(const std::string& text);
    void end_row();
    std::ostream& out_;
    std::string row_;  // one row, reused: millions of rows
    bool row_started_ = false;
};

std::string csv_field(const std::string& text);
