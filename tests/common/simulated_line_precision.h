// What the logs alone can tell about a simulated line, worked out here
// without the record's code, so that "the logs cannot tell" everywhere
// cannot pass. For each run whose old serial number is of the station's form,
// its possible writers: the "New SN" lines of that number (not its own), and
// the failed runs of any station whose span of seconds holds it (from the
// station's last "New SN" before it in its file + 1, or its file's INIT
// stamp, to the next "New SN" of its file or the station's next INIT stamp).
// Ruled out by the logs: every other writer of a run whose station's run just
// before gave its old serial number; a writer whose number that run read and
// verified over (it is on another adapter now); a failed run whose old serial
// number its station read again (it wrote nothing). A run left with one
// possible writer that no other run could have read must be told without
// doubt: no doubtful summary line names both of them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "simulated_line.h"
#include "simulated_line_places.h"

namespace simulated_line {

namespace precision_detail {

struct LogRun {
    Place old_line;
    std::string old_serial;
    std::string new_serial;  // empty: no "New SN"
    std::int64_t low = 0, high = 0;  // a failed run's span of seconds
};

struct Program {
    std::vector<std::string> files;  // in the order of their names
};

// The runs of every program (folder and location ID), in each program's order.
inline std::vector<std::vector<LogRun>> read_runs(const World& world) {
    using check_detail::lines_of;
    std::map<std::pair<int, std::string>, std::vector<LogRun>> by_program;  // (folder, location)
    std::map<std::pair<int, std::string>, std::vector<std::int64_t>> stamps;  // each file's, per program
    for (const auto& [where, bytes] : world.logs) {
        const std::string stamp_text = where.second.substr(0, kLogStampLength);
        const std::int64_t stamp = seconds_count(*time_from_log_stamp(stamp_text));
        std::string location;
        std::vector<LogRun> runs;
        std::int64_t last_new = stamp - 1;
        std::vector<std::size_t> open;  // failed runs waiting for the next "New SN" of the file
        int number = 0;
        for (const std::string& line : lines_of(bytes)) {
            ++number;
            if (line.rfind(kLogStartedText, 0) == 0) {
                location = line.substr(kLogStartedText.size());
            } else if (line.rfind(kOldSerialText, 0) == 0) {
                runs.push_back(LogRun{Place{where.first, where.second, number}, line.substr(kOldSerialText.size()), "",
                                      last_new + 1, std::numeric_limits<std::int64_t>::max()});
                open.push_back(runs.size() - 1);
            } else if (line.rfind(kNewSerialText, 0) == 0 && !runs.empty()) {
                runs.back().new_serial = line.substr(kNewSerialText.size());
                open.pop_back();
                const auto count = count_from_serial_number(runs.back().new_serial);
                last_new = count ? *count : last_new;
                for (const std::size_t k : open) runs[k].high = last_new;
                open.clear();
            }
        }
        auto& all = by_program[{where.first, location}];
        for (LogRun& r : runs) all.push_back(r);
        stamps[{where.first, location}].push_back(stamp);
    }
    // A failed run last in its file: up to the program's next INIT stamp, or
    // without a bound once its clock went back (its files' names are then
    // out of the order of time).
    std::vector<std::vector<LogRun>> programs;
    for (auto& [program, runs] : by_program) {
        const std::vector<std::int64_t>& s = stamps[program];
        std::int64_t last = 0;
        bool set_back = false;
        for (const LogRun& r : runs)
            if (const auto count = count_from_serial_number(r.new_serial)) {
                set_back = set_back || *count < last;
                last = *count;
            }
        for (LogRun& r : runs) {
            if (r.new_serial.empty() && r.high == std::numeric_limits<std::int64_t>::max() && !set_back) {
                const std::int64_t own = seconds_count(*time_from_log_stamp(r.old_line.file.substr(0, kLogStampLength)));
                const auto next = std::upper_bound(s.begin(), s.end(), own);
                if (next != s.end()) r.high = *next;
            }
        }
        programs.push_back(std::move(runs));
    }
    return programs;
}

}  // namespace precision_detail

// Each run's possible writers (by "Old SN" line) as the logs leave them.
struct Writers {
    std::map<Place, std::set<Place>> of;  // a run reading a number of the station's form -> its writers
    std::set<Place> verified;             // the runs with a "New SN"
};

inline Writers possible_writers(const World& world) {
    using namespace precision_detail;
    const std::vector<std::vector<LogRun>> programs = read_runs(world);
    std::vector<const LogRun*> runs;
    std::map<const LogRun*, const LogRun*> before;  // a run -> its program's run just before
    std::map<std::string, std::vector<const LogRun*>> givers;
    std::vector<const LogRun*> failed;
    Writers found;
    for (const auto& program : programs)
        for (std::size_t i = 0; i < program.size(); ++i) {
            const LogRun* r = &program[i];
            runs.push_back(r);
            if (i > 0) before[r] = &program[i - 1];
            if (r->new_serial.empty()) {
                failed.push_back(r);
            } else {
                givers[r->new_serial].push_back(r);
                found.verified.insert(r->old_line);
            }
        }
    // Failed runs whose old serial number their program read again: they wrote nothing.
    std::set<const LogRun*> wrote_nothing;
    for (const auto& program : programs)
        for (std::size_t i = 0; i + 1 < program.size(); ++i) {
            if (!program[i].new_serial.empty()) continue;
            const bool once = givers[program[i].old_serial].size() <= 1;
            for (std::size_t j = i + 1; j < program.size() && (j == i + 1 || once); ++j)
                if (program[j].old_serial == program[i].old_serial) {
                    wrote_nothing.insert(&program[i]);
                    break;
                }
        }
    std::map<const LogRun*, std::set<const LogRun*>> writers;
    std::set<const LogRun*> verified_over;  // New SNs read right after at their station and replaced there
    std::set<const LogRun*> decided;        // runs whose station's run just before gave their number
    for (const LogRun* r : runs) {
        const auto count = count_from_serial_number(r->old_serial);
        if (!count) continue;
        const auto b = before.find(r);
        if (b != before.end() && b->second->new_serial == r->old_serial) {
            writers[r] = {b->second};
            decided.insert(r);
            if (!r->new_serial.empty()) verified_over.insert(b->second);
            continue;
        }
        std::set<const LogRun*>& w = writers[r];
        for (const LogRun* g : givers[r->old_serial])
            if (g != r) w.insert(g);
        for (const LogRun* f : failed)
            if (f != r && f->low <= *count && *count <= f->high && wrote_nothing.count(f) == 0) w.insert(f);
    }
    for (auto& [r, w] : writers) {
        if (decided.count(r)) continue;
        for (const LogRun* v : verified_over) w.erase(v);
    }
    for (const auto& [r, w] : writers) {
        std::set<Place>& places = found.of[r->old_line];
        for (const LogRun* x : w) places.insert(x->old_line);
    }
    return found;
}

struct Precision {
    std::vector<std::string> wrong;
    std::size_t runs_read = 0;     // runs whose old serial number some run may have written
    std::size_t must_tell = 0;     // of them, those the logs decide
    std::size_t doubtful_lines = 0;
    std::size_t doubtful_places = 0;  // the places the doubtful lines name
};

inline Precision compare_precision(const World& world, const std::string& summary) {
    using check_detail::shown;
    const Writers writers = possible_writers(world);
    std::map<Place, std::size_t> readers;
    for (const auto& [r, w] : writers.of)
        for (const Place& x : w) ++readers[x];

    Precision p;
    std::vector<std::vector<Place>> doubts;
    for (const std::string& line : check_detail::lines_of(summary)) {
        if (!check_detail::doubtful(line)) continue;
        // A replacement's doubt is the sentence after it: which number it replaced
        // may be open while the run that read it is told.
        const std::size_t sentence = line.rfind("programmed again: ", 0) == 0 ? line.find(") replaced by ") : std::string::npos;
        const std::size_t doubt = sentence == std::string::npos ? std::string::npos : line.find("; ", sentence);
        doubts.push_back(check_detail::places_in(world, doubt == std::string::npos ? line : line.substr(doubt + 2)));
    }
    p.doubtful_lines = doubts.size();
    std::set<Place> named;
    for (const std::vector<Place>& said : doubts) named.insert(said.begin(), said.end());
    p.doubtful_places = named.size();
    auto names = [&](const std::vector<Place>& said, const Place& run) {
        const Place new_line{run.station, run.file, run.line + 1};
        return std::find(said.begin(), said.end(), run) != said.end() ||
               (writers.verified.count(run) && std::find(said.begin(), said.end(), new_line) != said.end());
    };
    for (const auto& [r, w] : writers.of) {
        if (w.empty()) continue;
        ++p.runs_read;
        if (w.size() != 1 || readers[*w.begin()] != 1) continue;
        ++p.must_tell;
        const Place& writer = *w.begin();
        for (const std::vector<Place>& said : doubts)
            if (names(said, writer) && names(said, r)) {
                const auto run = world.runs.find(r);
                const std::string serial =
                    run == world.runs.end() || run->second.read < 0
                        ? std::string()
                        : world.adapters[run->second.adapter].steps[static_cast<std::size_t>(run->second.read)].serial + " ";
                p.wrong.push_back("the logs tell it, a doubt is named: " + serial + "read at " + shown(world, r) +
                                  ", written only by the run at " + shown(world, writer));
                break;
            }
    }
    return p;
}

}  // namespace simulated_line
