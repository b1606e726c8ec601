// Every record as one CSV row (RFC 4180: CR LF, fields quoted where needed),
// appended to a text the caller writes out: the rows of many files are made
// side by side and written in their order.
#pragma once

#include <string>
#include <string_view>

#include "reading/records_model.h"
#include "book/adapter_account.h"

class CsvRows {
public:
    static void append_header(std::string& out);
    // The rows of one file: the fields they share (its station, its name,
    // its INIT time) are made once.
    CsvRows(const LogFileInfo& file, const std::string& station);
    // FATE: how the run ended, known once every log was read; NOTE: what the
    // logs cannot tell about it, or only make likely.
    void append(std::string& out, const AdapterRecord& record, const RunFate& fate, const std::string& note = {});

private:
    std::string shared_;   // the first three fields, each with the comma after it
    std::string scratch_;  // a field being made: millions of rows
};

std::string csv_field(const std::string& text);
