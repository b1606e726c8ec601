// Compares what progtool-records said about a simulated line with the
// line's truth: the adapters and the runs programmed again in the totals,
// every "programmed again" and "written, not verified" line, and for every
// serial number an adapter carried the chains its lookup printed (where the
// logs cannot tell, the adapter's true chain must be one of the readings).
// Places are compared by station, file name and line, whatever the folders.
#pragma once

#include <map>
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

// "station S1, …/2030-03-04-06-00-00.log line 7" -> the place.
inline std::vector<Place> places_in(const World& world, const std::string& text) {
    static const std::regex place(R"(station (\S+), (\S+) line (\d+))");
    std::vector<Place> found;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), place); m != std::sregex_iterator(); ++m) {
        const std::string station = (*m)[1], path = (*m)[2];
        const auto s = std::find(world.stations.begin(), world.stations.end(), station);
        found.push_back(Place{static_cast<int>(s - world.stations.begin()), path.substr(path.find_last_of("/\\") + 1),
                              std::stoi((*m)[3])});
    }
    return found;
}

inline std::string shown(const World& world, const Place& p) {
    return world.stations[static_cast<std::size_t>(p.station)] + " " + p.file + " line " + std::to_string(p.line);
}

}  // namespace check_detail

// The summary's totals and lines against the truth; one text per difference.
inline std::vector<std::string> compare_summary(const World& world, const std::string& summary) {
    using namespace check_detail;
    std::vector<std::string> wrong;
    static const std::regex totals(R"(^totals: .*, (\d+) adapter\(s\) programmed, \d+ run\(s\) with a new SN \((\d+) programmed again\))");
    std::smatch m;
    bool seen = false;
    std::set<std::pair<std::string, Place>> written_said;  // serial, a run that may have written it
    std::size_t written_lines = 0;
    std::vector<std::pair<std::vector<Place>, Place>> again_said;  // replaced (any of), by
    for (const std::string& line : lines_of(summary)) {
        if (std::regex_search(line, m, totals)) {
            seen = true;
            if (std::stoul(m[1]) != world.adapters_programmed())
                wrong.push_back("adapters: " + std::string(m[1]) + " said, " + std::to_string(world.adapters_programmed()) + " true");
            if (std::stoul(m[2]) != world.again.size())
                wrong.push_back("programmed again: " + std::string(m[2]) + " said, " + std::to_string(world.again.size()) + " true");
        } else if (line.rfind("written, not verified: ", 0) == 0) {
            ++written_lines;
            const std::string serial = line.substr(23, 11);
            std::vector<Place> places = places_in(world, line);
            if (line.find(" likely written by ") != std::string::npos) places.pop_back();  // the last: where it was read
            for (const Place& p : places) written_said.emplace(serial, p);
        } else if (line.rfind("programmed again: ", 0) == 0) {
            // What the logs only make likely follows after "; ".
            const std::size_t replaced = line.find(" replaced by ");
            std::vector<Place> places =
                places_in(world, replaced == std::string::npos ? line : line.substr(0, line.find("; ", replaced)));
            const Place by = places.back();
            places.pop_back();
            again_said.emplace_back(places, by);
        }
    }
    if (!seen) wrong.push_back("no totals line");
    for (const WrittenTruth& w : world.written)
        if (written_said.count({w.serial, w.failed}) == 0)
            wrong.push_back("not said: " + w.serial + " written by the failed run at " + shown(world, w.failed));
    if (written_lines != world.written.size())
        wrong.push_back("written lines: " + std::to_string(written_lines) + " said, " + std::to_string(world.written.size()) + " true");
    std::map<Place, Place> again_true;  // by -> replaced
    for (const AgainTruth& a : world.again) again_true[a.by] = a.replaced;
    for (const auto& [replaced, by] : again_said) {
        const auto truth = again_true.find(by);
        if (truth == again_true.end()) {
            wrong.push_back("said programmed again, was not: " + shown(world, by));
        } else if (std::find(replaced.begin(), replaced.end(), truth->second) == replaced.end()) {
            wrong.push_back("programmed again at " + shown(world, by) + ": the serial number replaced is wrong");
        }
    }
    if (again_said.size() != world.again.size())
        wrong.push_back("programmed-again lines: " + std::to_string(again_said.size()) + " said, " +
                        std::to_string(world.again.size()) + " true");
    return wrong;
}

// Every serial number each adapter carried, as asked for.
inline std::vector<std::string> serials_carried(const World& world) {
    std::set<std::string> seen;
    std::vector<std::string> serials;
    for (const Adapter& a : world.adapters) {
        if (seen.insert(a.factory).second) serials.push_back(a.factory);
        for (const Step& s : a.steps)
            if (seen.insert(s.serial).second) serials.push_back(s.serial);
    }
    return serials;
}

// A lookup's answer (of one or many serial numbers) against the truth: each
// adapter that carried the number must have its chain among those printed;
// more chains than adapters only where a line says what the logs cannot tell.
inline std::vector<std::string> compare_lookup(const World& world, const std::string& answer) {
    using namespace check_detail;
    std::map<std::string, std::set<std::string>> truth;  // serial -> chains of the adapters that carried it
    for (const Adapter& a : world.adapters) {
        const std::string chain = chain_of(a);
        truth[a.factory].insert(chain);
        for (const Step& s : a.steps) truth[s.serial].insert(chain);
    }
    struct Said {
        std::set<std::string> chains;
        bool doubt = false;
    };
    std::map<std::string, Said> said;
    std::string serial;
    for (const std::string& line : lines_of(answer)) {
        if (line.empty()) continue;
        if (line[0] != ' ') {
            serial = line.substr(0, line.find(':'));
            said[serial];
        } else if (line.rfind("  chain: ", 0) == 0) {
            said[serial].chains.insert(line.substr(9));
        } else if (line.rfind("  station ", 0) != 0) {
            said[serial].doubt = true;  // what the logs cannot tell, or only make likely
        }
    }
    std::vector<std::string> wrong;
    for (const auto& [s, answer_said] : said) {
        const auto t = truth.find(s);
        if (t == truth.end()) continue;
        for (const std::string& chain : t->second)
            if (answer_said.chains.count(chain) == 0) {
                std::string got;
                for (const std::string& c : answer_said.chains) got += "\n    said: " + c;
                wrong.push_back(s + ": chain not said: " + chain + got);
            }
        if (!answer_said.doubt && answer_said.chains.size() != t->second.size())
            wrong.push_back(s + ": " + std::to_string(answer_said.chains.size()) + " chains said for " +
                            std::to_string(t->second.size()) + " adapter(s), and no doubt named");
    }
    return wrong;
}

}  // namespace simulated_line
