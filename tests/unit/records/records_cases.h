// Small logs of a few stations for table-driven cases: where each file
// goes, the report's paths put into expected texts, a CSV's columns.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "records_test_fixture.h"

struct LogFile {
    std::string station;
    std::string name;
    std::vector<std::string> lines;
};

// "{A}" in an expected text: station A's logs folder as the report shows it.
inline std::string placed(std::string text, const fs::path& root) {
    for (const char* station : {"A", "B", "C"}) {
        const std::string mark = std::string("{") + station + "}";
        const std::string logs = (root / station / "logs").generic_string();
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), logs);
    }
    return text;
}

class RecordsCasesTest : public RecordsRunTest {
protected:
    void write_logs(const std::vector<LogFile>& logs) {
        for (const LogFile& f : logs) log(f.station, f.name, f.lines);
    }
    // The stations of LOGS in the order first named, as arguments.
    static std::vector<std::string> stations_of(const std::vector<LogFile>& logs) {
        std::vector<std::string> args;
        for (const LogFile& f : logs)
            if (std::find(args.begin(), args.end(), f.station) == args.end()) args.push_back(f.station);
        return args;
    }
    // Each CSV row's result, written_sn and replaced_by, unquoted, joined by '|'.
    std::vector<std::string> csv_ends(const fs::path& csv) {
        const std::size_t result = csv_column(csv, "result"), written = csv_column(csv, "written_sn"),
                          replaced = csv_column(csv, "replaced_by");
        std::vector<std::string> ends;
        for (const std::vector<std::string>& row : csv_rows(csv))
            ends.push_back(row.at(result) + "|" + row.at(written) + "|" + row.at(replaced));
        return ends;
    }
    // Where the header names the column (the header's names need no quotes).
    std::size_t csv_column(const fs::path& csv, const std::string& name) {
        const std::string text = read(csv);
        const std::string header = "," + text.substr(0, text.find("\r\n")) + ",";
        const std::size_t at = header.find("," + name + ",");
        EXPECT_NE(at, std::string::npos) << "no column " << name;
        const auto commas = std::count(header.begin(), header.begin() + static_cast<long>(at) + 1, ',');
        return static_cast<std::size_t>(commas) - 1;
    }
    // The rows after the header, each field unquoted.
    std::vector<std::vector<std::string>> csv_rows(const fs::path& csv) {
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> fields{""};
        bool quoted = false;
        const std::string text = read(csv);
        for (std::size_t i = text.find("\r\n") + 2; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += c;  // a quote inside a quoted field is doubled
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == ',') {
                fields.emplace_back();
            } else if (!quoted && c == '\r') {
                rows.push_back(fields);
                fields.assign(1, "");
                ++i;  // its LF
            } else {
                fields.back() += c;
            }
        }
        return rows;
    }
};
