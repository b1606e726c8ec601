// Reading progtool-records' text about a simulated line: its lines, which
// of them name a doubt, the places they name (station folder, file name and
// line, whatever the folders; a station "S1 (location 289)" is a program of
// the folder S1), and the truth written out to compare by hand.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simulated_line.h"

namespace simulated_line {

namespace check_detail {

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline bool doubtful(const std::string& line) {
    return line.find("the logs cannot tell") != std::string::npos || line.find(" likely ") != std::string::npos;
}

// "S1 (location 289)" -> the folder's index.
inline int folder_of(const World& world, std::string station) {
    static const std::regex program(R"( \(location \d+\)$)");
    station = std::regex_replace(station, program, "");
    return static_cast<int>(std::find(world.stations.begin(), world.stations.end(), station) - world.stations.begin());
}

inline std::string file_name(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// "station S1 (location 289), …/2030-03-04-06-00-00.log line 7" -> the place.
inline std::vector<Place> places_in(const World& world, const std::string& text) {
    static const std::regex place(R"(station ([^,;]+), (\S+) line (\d+))");
    std::vector<Place> found;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), place); m != std::sregex_iterator(); ++m)
        found.push_back(Place{folder_of(world, (*m)[1]), file_name((*m)[2]), std::stoi((*m)[3])});
    return found;
}

inline std::string shown(const World& world, const Place& p) {
    const std::string station =
        p.station < static_cast<int>(world.stations.size()) ? world.stations[static_cast<std::size_t>(p.station)] : "?";
    return station + " " + p.file + " line " + std::to_string(p.line);
}

// The run whose "Old SN" or "New SN" line is at p.
inline const RunTruth* run_at(const World& world, const Place& p) {
    auto r = world.runs.find(p);
    if (r == world.runs.end()) r = world.runs.find(Place{p.station, p.file, p.line - 1});
    return r == world.runs.end() ? nullptr : &r->second;
}

inline std::size_t number(const std::string& digits) {
    std::string plain;
    for (const char c : digits)
        if (c != ',') plain += c;
    return std::stoul(plain);
}

}  // namespace check_detail

// The truth as text, to keep beside a world's logs and compare by hand:
// each adapter's chain, each write that landed, each run programmed again.
inline std::string truth_text(const World& world) {
    using check_detail::shown;
    std::string text;
    for (const Adapter& a : world.adapters) text += "chain: " + chain_of(a) + "\n";
    for (const WrittenTruth& w : world.written) text += "written: " + w.serial + " by " + shown(world, w.failed) + "\n";
    for (const AgainTruth& a : world.again)
        text += "programmed again: " + shown(world, a.replaced) + " replaced by " + shown(world, a.by) + "\n";
    return text;
}

}  // namespace simulated_line
