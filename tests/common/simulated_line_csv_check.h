// The CSV of a simulated line against its truth: each row without a note
// agrees with the run's truth, each note is a sentence the summary says too.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "simulated_line_places.h"

namespace simulated_line {

// The CSV's rows (RFC 4180: quoted fields, CR LF), the header first.
inline std::vector<std::vector<std::string>> csv_rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field), field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field), field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// Each CSV row without a note against the run's truth (its result and
// replaced_by); each note a sentence the summary says too.
inline std::vector<std::string> compare_csv(const World& world, const std::string& csv, const std::string& summary) {
    using namespace check_detail;
    std::set<Place> again_by;
    for (const AgainTruth& a : world.again) again_by.insert(a.by);
    std::vector<std::string> wrong;
    const auto rows = csv_rows(csv);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string>& row = rows[i];
        if (row.size() != 13) {
            wrong.push_back("CSV row " + std::to_string(i) + ": " + std::to_string(row.size()) + " fields");
            continue;
        }
        const std::string& note = row[12];
        if (!note.empty()) {
            if (summary.find(note) == std::string::npos) wrong.push_back("CSV note the summary does not say: " + note);
            continue;
        }
        const Place at{folder_of(world, row[0]), file_name(row[1]), std::stoi(row[4])};
        const auto run = world.runs.find(at);
        if (run == world.runs.end()) {
            wrong.push_back("CSV row of no run: " + shown(world, at));
            continue;
        }
        const Adapter& adapter = world.adapters[run->second.adapter];
        const std::size_t step = static_cast<std::size_t>(run->second.step);
        // What the adapter got next: the serial number after this one, or
        // the next one a run verified (both are what it got then).
        std::set<std::string> next;
        if (run->second.step >= 0 && step + 1 < adapter.steps.size()) {
            next.insert(adapter.steps[step + 1].serial);
            for (std::size_t k = step + 1; k < adapter.steps.size(); ++k)
                if (!adapter.steps[k].written) {
                    next.insert(adapter.steps[k].serial);
                    break;
                }
        }
        std::string result = "no new SN";
        if (run->second.step < 0) {
            next = {""};
        } else if (adapter.steps[step].written) {
            result = "written, not verified";
            if (step + 1 < adapter.steps.size()) next = {adapter.steps[step + 1].serial};  // its retry's
        } else if (!next.empty()) {
            result = "replaced";
        } else {
            result = again_by.count(Place{at.station, at.file, at.line + 1}) ? "programmed again" : "programmed";
        }
        if (next.empty()) next.insert("");
        if (row[9] != result || next.count(row[11]) == 0)
            wrong.push_back("CSV at " + shown(world, at) + ": " + row[9] + ", replaced by '" + row[11] + "'; true: " +
                            result + ", replaced by '" + *next.rbegin() + "'");
    }
    return wrong;
}

}  // namespace simulated_line
