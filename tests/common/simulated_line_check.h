// Compares what progtool-records said about a simulated line with the
// line's truth, judged by what the logs can tell. A summary line is doubtful
// when it says "the logs cannot tell" or " likely ": every place it names is
// one of its alternatives, and alternatives that did not happen are allowed.
// A certain "programmed again" or "written, not verified" line must be true,
// and every true event must be in some line. The totals are exact unless a
// bounds line follows them; then the truth lies within the bounds. The
// findings, and the account whatever the stations' order, here too; the CSV
// and the lookups in simulated_line_csv_check.h and
// simulated_line_lookup_check.h, included here. compare_precision
// (simulated_line_precision.h) keeps "cannot tell" everywhere from passing.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simulated_line_csv_check.h"
#include "simulated_line_lookup_check.h"
#include "simulated_line_places.h"

namespace simulated_line {

// The totals line and the bounds line after it, where the logs cannot tell.
struct Totals {
    bool seen = false;
    std::size_t adapters = 0, again = 0;
    struct Bounds {
        std::size_t runs = 0, adapters_low = 0, adapters_high = 0, again_low = 0, again_high = 0, written_low = 0,
                    written_high = 0;
    };
    std::optional<Bounds> bounds;
};

inline Totals totals_of(const std::string& summary) {
    using check_detail::number;
    static const std::regex totals(
        R"(^totals: .*, ([\d,]+) adapter\(s\) programmed, [\d,]+ run\(s\) with a new SN \(([\d,]+) programmed again\))");
    static const std::regex bounds(
        R"(^  the logs cannot tell for ([\d,]+) run\(s\): ([\d,]+) to ([\d,]+) adapter\(s\) programmed, ([\d,]+) to ([\d,]+) programmed again, ([\d,]+) to ([\d,]+) written, not verified)");
    Totals t;
    std::smatch m;
    bool after_totals = false;
    for (const std::string& line : check_detail::lines_of(summary)) {
        if (std::regex_search(line, m, totals)) {
            t.seen = after_totals = true;
            t.adapters = number(m[1]);
            t.again = number(m[2]);
            continue;
        }
        if (after_totals && std::regex_search(line, m, bounds))
            t.bounds = Totals::Bounds{number(m[1]), number(m[2]), number(m[3]), number(m[4]),
                                      number(m[5]), number(m[6]), number(m[7])};
        after_totals = false;
    }
    return t;
}

// The summary's totals and lines against the truth; one text per difference.
inline std::vector<std::string> compare_summary(const World& world, const std::string& summary) {
    using namespace check_detail;
    std::vector<std::string> wrong;
    auto within = [&](const std::string& what, std::size_t low, std::size_t high, std::size_t value, const char* whose) {
        if (value < low || value > high)
            wrong.push_back(what + ": " + std::to_string(value) + " " + whose + ", outside the bounds " +
                            std::to_string(low) + " to " + std::to_string(high));
    };
    const Totals totals = totals_of(summary);
    const std::size_t adapters = world.adapters_programmed();
    if (!totals.seen) {
        wrong.push_back("no totals line");
    } else if (const auto& b = totals.bounds) {
        within("adapters", b->adapters_low, b->adapters_high, adapters, "true");
        within("adapters", b->adapters_low, b->adapters_high, totals.adapters, "said");
        within("programmed again", b->again_low, b->again_high, world.again.size(), "true");
        within("programmed again", b->again_low, b->again_high, totals.again, "said");
        within("written, not verified", b->written_low, b->written_high, world.written.size(), "true");
    } else {
        if (totals.adapters != adapters)
            wrong.push_back("adapters: " + std::to_string(totals.adapters) + " said, " + std::to_string(adapters) + " true");
        if (totals.again != world.again.size())
            wrong.push_back("programmed again: " + std::to_string(totals.again) + " said, " +
                            std::to_string(world.again.size()) + " true");
    }

    std::set<WrittenTruth, bool (*)(const WrittenTruth&, const WrittenTruth&)> written_true(
        [](const WrittenTruth& a, const WrittenTruth& b) { return a.serial != b.serial ? a.serial < b.serial : a.failed < b.failed; });
    written_true.insert(world.written.begin(), world.written.end());
    std::map<Place, Place> again_true;  // by -> replaced
    for (const AgainTruth& a : world.again) again_true[a.by] = a.replaced;

    std::set<std::pair<std::string, Place>> written_said;  // certain: serial, its failed run
    std::set<std::pair<Place, Place>> again_said;          // certain: replaced, by
    std::vector<std::pair<std::string, std::vector<Place>>> doubts;
    std::size_t written_lines = 0, again_lines = 0;
    for (const std::string& line : lines_of(summary)) {
        const bool written = line.rfind("written, not verified: ", 0) == 0;
        const bool again = line.rfind("programmed again: ", 0) == 0;
        if (!written && !again) continue;
        written_lines += written;
        again_lines += again;
        std::vector<Place> places = places_in(world, line);
        if (doubtful(line)) {
            doubts.emplace_back(line, places);
        } else if (written && !places.empty()) {
            const WrittenTruth said{line.substr(23, 11), places.front()};
            written_said.emplace(said.serial, said.failed);
            if (written_true.count(said) == 0) wrong.push_back("said certain, not true: " + line);
        } else if (again && places.size() >= 2) {
            const auto truth = again_true.find(places[1]);
            again_said.emplace(places[0], places[1]);
            if (truth == again_true.end()) {
                wrong.push_back("said programmed again, was not: " + shown(world, places[1]) + ": " + line);
            } else if (!(truth->second == places[0])) {
                wrong.push_back("programmed again at " + shown(world, places[1]) + ": the serial number replaced is " +
                                shown(world, truth->second) + ": " + line);
            }
        }
    }
    auto named = [](const std::vector<Place>& places, const Place& p) {
        return std::find(places.begin(), places.end(), p) != places.end();
    };
    for (const WrittenTruth& w : world.written) {
        if (written_said.count({w.serial, w.failed})) continue;
        const bool doubted = std::any_of(doubts.begin(), doubts.end(), [&](const auto& d) {
            return d.first.find(w.serial) != std::string::npos && named(d.second, w.failed);
        });
        if (!doubted) wrong.push_back("not said: " + w.serial + " written by the failed run at " + shown(world, w.failed));
    }
    for (const AgainTruth& a : world.again) {
        if (again_said.count({a.replaced, a.by})) continue;
        // A doubt names the serial number replaced and some later run of the adapter.
        const RunTruth* by = run_at(world, a.by);
        const bool doubted = std::any_of(doubts.begin(), doubts.end(), [&](const auto& d) {
            if (!named(d.second, a.replaced)) return false;
            return std::any_of(d.second.begin(), d.second.end(), [&](const Place& p) {
                const RunTruth* r = p == a.replaced ? nullptr : run_at(world, p);
                return r && by && r->adapter == by->adapter;
            });
        });
        if (!doubted)
            wrong.push_back("not said: programmed again at " + shown(world, a.by) + ", replacing " + shown(world, a.replaced));
    }
    if (!totals.bounds) {
        if (written_lines != world.written.size())
            wrong.push_back("written lines: " + std::to_string(written_lines) + " said, " +
                            std::to_string(world.written.size()) + " true");
        if (again_lines != world.again.size())
            wrong.push_back("programmed-again lines: " + std::to_string(again_lines) + " said, " +
                            std::to_string(world.again.size()) + " true");
    }
    return wrong;
}

// The headline's findings a simulated line can check: no more clocks set
// back than were (one that leaves its files' spans apart may go unseen), and
// no old serial number that no log gives inside the logs' span (every number
// an adapter carried was given or written by a run in its logs).
inline std::vector<std::string> compare_findings(const World& world, const std::string& summary) {
    static const std::regex set_back(R"((\d+) clocks? set back)"), no_log(R"((\d+) old serial numbers? that no log read gives)");
    const std::string headline = summary.substr(0, summary.find('\n'));
    std::vector<std::string> wrong;
    std::smatch m;
    const int said = std::regex_search(headline, m, set_back) ? std::stoi(m[1]) : 0;
    if (said > world.clock_set_backs)
        wrong.push_back("clocks set back: " + std::to_string(said) + " said, " + std::to_string(world.clock_set_backs) + " true");
    if (std::regex_search(headline, m, no_log))
        wrong.push_back("said: " + std::string(m[0]) + "; every old serial number is in the logs");
    return wrong;
}

namespace check_detail {

// A line with each list of alternatives "(A; B; C)" in one order, so that
// two orders of the stations list them alike.
inline std::string with_lists_sorted(std::string line) {
    static const std::regex program(R"( \(location (\d+)\))"), list(R"(\(([^()]*; [^()]*)\))");
    line = std::regex_replace(line, program, " [location $1]");
    std::string out;
    std::smatch m;
    while (std::regex_search(line, m, list)) {
        std::vector<std::string> items;
        const std::string inside = m[1];
        for (std::size_t at = 0;;) {
            const std::size_t end = inside.find("; ", at);
            items.push_back(inside.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 2;
        }
        std::sort(items.begin(), items.end());
        out += m.prefix().str() + "(";
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "; " : "") + items[i];
        out += ")";
        line = m.suffix().str();
    }
    return out + line;
}

}  // namespace check_detail

// Two summaries of the same logs (the stations named in another order):
// the same lines of what happened and the same totals, in any order, each
// list of alternatives in any order.
inline std::vector<std::string> compare_accounts(const std::string& one, const std::string& other) {
    auto account = [](const std::string& summary) {
        std::multiset<std::string> lines;
        for (const std::string& line : check_detail::lines_of(summary))
            if (line.rfind("programmed again: ", 0) == 0 || line.rfind("written, not verified: ", 0) == 0 ||
                line.rfind("totals: ", 0) == 0 || line.rfind("  the logs cannot tell for ", 0) == 0)
                lines.insert(check_detail::with_lists_sorted(line));
        return lines;
    };
    const std::multiset<std::string> a = account(one), b = account(other);
    std::vector<std::string> wrong;
    for (const std::string& line : a)
        if (b.count(line) < a.count(line)) wrong.push_back("only in the first order: " + line);
    for (const std::string& line : b)
        if (a.count(line) < b.count(line)) wrong.push_back("only in the other order: " + line);
    return wrong;
}

}  // namespace simulated_line
