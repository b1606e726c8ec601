// Every record as one CSV row (RFC 4180: CR LF, fields quoted where needed).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "records_model.h"

class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out);
    void write(const AdapterRecord& record, const LogFileInfo& file, const std::string& station);

private:
    void row(const std::vector<std::string>& fields);
    std::ostream& out_;
};

std::string csv_field(const std::string& text);
