// What a simulated line is made of and keeps as its truth: the options and
// kinds of event, the places of log lines, each adapter's serial numbers, the
// writes that landed, the runs programmed again, each run's own truth, and
// the logs themselves (simulated_line.h makes it).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simulated_line {

// The kinds of event of the dense line (simulated_dense_line.h), each with a
// rate per run so that a test can switch one on alone.
enum class Kind {
    Plain,                     // failed runs retried at once or after an INIT, Enter pressed again, returns
    OwnFailedRuledOutByTime,   // read a minute or two later right after a failed run elsewhere: not its writer
    VerifiedAndFailedSameSecond,  // a New SN and another station's landed write in one second
    NothingWrittenReadAgain,   // a failed run that wrote nothing, its old SN read again at its station
    TwoFailedSameSecond,       // two landed writes in one second, both retried elsewhere
    GivenTwiceOneBackLater,    // one number to two adapters, one back months later with a failed write
    GivenTwiceDecidedLater,    // one number to two adapters, one run again at once, the other back elsewhere
    BackFiveTimes,             // an adapter back five times over a year at five stations
    ClockSetBack,              // two hours back between a failed write and its retry
    RetriedElsewhereSameSecond,   // a landed write retried at another station in its own second
    Count
};

struct Options {
    std::uint32_t seed = 1;
    int stations = 3;
    int days = 90;
    int adapters_per_shift = 10;
    int night_adapters = 40;  // each station's, in the night of the fall-back
    // The dense line: 1-3 s between runs, shifts overlapping so that several
    // stations give a number in the same second, and the kinds above.
    bool dense = false;
    double rates[static_cast<int>(Kind::Count)] = {0.04, 0.003, 0.006, 0.004, 0.003, 0.003, 0.003, 0.0008, 1, 0.004};
    bool two_programs_in_one_folder = false;  // the first folder's programs at locations 289 and 290

    double rate(Kind k) const { return rates[static_cast<int>(k)]; }
    // Every kind but this one off, this one at the rate given (the dense
    // line's collisions stay: they are its nature).
    Options& only(Kind k, double rate) {
        for (int i = 0; i < static_cast<int>(Kind::Count); ++i) rates[i] = i == static_cast<int>(k) ? rate : 0;
        return *this;
    }
};

inline Options dense_line(std::uint32_t seed, int stations, int days, int adapters_per_shift) {
    Options o;
    o.seed = seed;
    o.stations = stations;
    o.days = days;
    o.adapters_per_shift = adapters_per_shift;
    o.dense = true;
    return o;
}

// A line of a log: station, file name, line number.
struct Place {
    int station = 0;
    std::string file;
    int line = 0;
    bool operator<(const Place& o) const {
        return station != o.station ? station < o.station : file != o.file ? file < o.file : line < o.line;
    }
    bool operator==(const Place& o) const { return station == o.station && file == o.file && line == o.line; }
};

struct Step {
    std::string serial;
    bool written = false;  // landed in a failed run, read by a later one
    Place by{};            // the "Old SN" line of the run that gave or wrote it
};

struct Adapter {
    std::string factory;
    std::vector<Step> steps;  // the serial numbers after the factory's, as the logs can show them
    int verified_runs = 0;
};

struct WrittenTruth {
    std::string serial;
    Place failed;  // its "Old SN" line
};

// What one run (its "Old SN" line) did: the adapter, the step of its serial
// number that it read, and the one it gave or wrote (none: it changed
// nothing a log can show).
struct RunTruth {
    std::size_t adapter = 0;
    int step = -1;
    int read = -1;  // the step whose serial number it read (none: the factory's)
};

struct AgainTruth {
    Place replaced;  // the "New SN" line of the adapter's serial number before
    Place by;
};

struct World {
    std::vector<std::string> stations;                  // names of the folders (a folder may hold two programs)
    std::map<std::pair<int, std::string>, std::string> logs;  // (station, file name) -> bytes
    std::vector<Adapter> adapters;
    std::vector<WrittenTruth> written;
    std::vector<AgainTruth> again;
    std::map<Place, RunTruth> runs;
    int clock_set_backs = 0;  // of the dense line (the sparse line does not count its own)

    std::size_t adapters_programmed() const {
        return static_cast<std::size_t>(
            std::count_if(adapters.begin(), adapters.end(), [](const Adapter& a) { return a.verified_runs > 0; }));
    }
};

// The chain the lookup prints for the adapter: a number written and then
// given again by its retry in the same second is one number.
inline std::string chain_of(const Adapter& a) {
    std::vector<Step> shown{{a.factory, false}};
    for (const Step& s : a.steps) {
        if (shown.back().serial == s.serial) {
            shown.back().written = shown.back().written && s.written;
            continue;
        }
        shown.push_back(s);
    }
    std::string text;
    for (const Step& s : shown) {
        if (!text.empty()) text += " -> ";
        text += s.serial;
        if (s.written) text += " (written, not verified)";
    }
    return text;
}

}  // namespace simulated_line
