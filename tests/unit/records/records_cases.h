// Small logs of a few stations for table-driven cases: where each file
// goes, the report's paths put into expected texts, a CSV's columns.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "csv_cells.h"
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
        const csv_cells::Table table = csv_table(csv);
        std::vector<std::string> ends;
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            ends.push_back(table.cell(row, "result") + "|" + table.cell(row, "written_sn") + "|" +
                           table.cell(row, "replaced_by"));
        return ends;
    }
    csv_cells::Table csv_table(const fs::path& csv) {
        csv_cells::Table table = csv_cells::table_of(read(csv));
        EXPECT_FALSE(table.header.empty()) << csv << ": no header";
        return table;
    }
};
