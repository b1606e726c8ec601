// A records CSV as the tests read it: a cell found by its column's name in
// the header, so that a column added anywhere breaks no case that does not
// ask for it. Portable C++17, for the native and the end-to-end suites.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace csv_cells {

// Every CR LF row, each field unquoted ("" inside quotes is one quote).
inline std::vector<std::vector<std::string>> rows_of(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields{""};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c == ',') {
            fields.emplace_back();
        } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.push_back(fields);
            fields.assign(1, "");
            ++i;
        } else {
            fields.back() += c;
        }
    }
    return rows;
}

// The rows after the header, each as the names of the header give its cells.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    // Where the header names the column; header.size() when it names none.
    std::size_t column(const std::string& name) const {
        std::size_t at = 0;
        while (at < header.size() && header[at] != name) ++at;
        return at;
    }
    // The row's cell of that column; empty when either is missing.
    std::string cell(std::size_t row, const std::string& name) const {
        const std::size_t at = column(name);
        return row < rows.size() && at < rows[row].size() ? rows[row][at] : std::string();
    }
};

inline Table table_of(const std::string& text) {
    Table table;
    table.rows = rows_of(text);
    if (!table.rows.empty()) {
        table.header = table.rows.front();
        table.rows.erase(table.rows.begin());
    }
    return table;
}

}  // namespace csv_cells
