/*
 * Prints the answer to a lookup: the unreadable logs first, then for each distinct serial number
 * asked for its runs and its chain. write_lookup() indexes the runs found once in RunsBySerial;
 * history() merges the three indexes into the runs to print, and chain_text() walks before() and
 * after() through the same indexes. These hold pointers into the map of runs, so that map must
 * outlive them.
 */
#include "lookup_report.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "report_texts.h"

namespace {

using Runs = std::map<std::pair<std::uint32_t, std::uint32_t>, FoundRun>;
using RunIndex = std::unordered_map<std::string, std::vector<const FoundRun*>>;

// The runs found, by each serial number they name (each list in the reading
// order): a returned batch asks for thousands, and each is looked up here
// rather than searched for through all the runs found.
struct RunsBySerial {
    RunIndex old_serial, new_serial, written;

    explicit RunsBySerial(const Runs& runs) {
        for (const auto& [place, run] : runs) {
            old_serial[run.record.old_serial].push_back(&run);
            if (!run.record.new_serial.empty()) new_serial[run.record.new_serial].push_back(&run);
            if (run.written) written[*run.written].push_back(&run);
        }
    }

    static const std::vector<const FoundRun*>& of(const RunIndex& index, const std::string& serial) {
        // Static, so that the reference returned for an unknown serial number stays valid after
        // the call.
        static const std::vector<const FoundRun*> kNone;
        const auto found = index.find(serial);
        return found == index.end() ? kNone : found->second;
    }

    // Every run in which SERIAL was the old, the new or the written serial number, in the reading order.
    std::vector<const FoundRun*> history(const std::string& serial) const {
        std::vector<const FoundRun*> runs;
        for (const RunIndex* index : {&old_serial, &new_serial, &written})
            for (const FoundRun* run : of(*index, serial)) runs.push_back(run);
        // A run that names SERIAL twice, say as old and as new, is collected twice. Sorting by
        // file and line puts its equal pointers side by side, which unique() needs to drop one.
        auto place = [](const FoundRun* run) { return std::make_pair(run->record.file, run->record.old_serial_line); };
        std::sort(runs.begin(), runs.end(), [&](const FoundRun* a, const FoundRun* b) { return place(a) < place(b); });
        runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
        return runs;
    }
};

void write_run(const LookupFile& file, const FoundRun& run, std::ostream& out) {
    const AdapterRecord& r = run.record;
    out << "  station " << file.station << ", " << file.info.shown_path << " line " << r.old_serial_line
        << ": old SN " << (r.old_serial.empty() ? "(empty)" : r.old_serial);
    if (!r.new_serial.empty())
        out << ", new SN " << r.new_serial << " (line " << r.new_serial_line << ")";
    else if (run.written)
        out << ", no new SN: wrote " << *run.written << ", not verified";
    else
        out << ", no new SN";
    const std::string init = init_time_text(file.info);
    out << ", INIT " << (init.empty() ? "unknown (file name)" : init);
    // The time comes from the count of the new serial number, so a run without one has none to
    // show.
    if (!r.new_serial.empty()) out << ", programmed " << programmed_at(r.count);
    out << "\n";
}

// The serial number the adapter carried before SERIAL (by a run that gave
// it, else by a failed run that wrote it), or after it; empty at the chain's end.
std::string before(const RunsBySerial& runs, const std::string& serial) {
    // The index order is the precedence: a run that wrote SERIAL without verifying it counts only
    // if no run gave it. Among several, the first in the reading order decides.
    for (const RunIndex* index : {&runs.new_serial, &runs.written})
        if (const auto& gave = RunsBySerial::of(*index, serial); !gave.empty()) return gave.front()->record.old_serial;
    return {};
}

std::string after(const RunsBySerial& runs, const std::string& serial) {
    const std::vector<const FoundRun*>& read_it = RunsBySerial::of(runs.old_serial, serial);
    // Two passes, so that a later success wins over an earlier failure: if A was first written as
    // B unverified and then programmed as C, A is followed by C.
    for (const FoundRun* run : read_it)
        if (!run->record.new_serial.empty()) return run->record.new_serial;
    for (const FoundRun* run : read_it)
        if (run->written) return *run->written;
    return {};
}

std::string chain_text(const RunsBySerial& runs, const std::string& serial) {
    std::vector<std::string> chain{serial};
    std::set<std::string> seen{serial};
    // The seen set ends the walk when serial numbers form a ring. With runs A to B and B to A,
    // asking for A adds B in front, then meets A again and stops; the walk forward finds B already
    // seen, and the chain reads "B -> A".
    for (std::string s = before(runs, serial); !s.empty() && seen.insert(s).second; s = before(runs, s))
        chain.insert(chain.begin(), s);
    for (std::string s = after(runs, serial); !s.empty() && seen.insert(s).second; s = after(runs, s))
        chain.push_back(s);
    std::string text;
    for (const std::string& s : chain) {
        if (!text.empty()) text += " -> ";
        text += s;
        const bool given = !RunsBySerial::of(runs.new_serial, s).empty();
        const bool written = !RunsBySerial::of(runs.written, s).empty();
        if (written && !given) text += " (written, not verified)";
    }
    return text;
}

}  // namespace

bool write_lookup(const SerialLookup& lookup, const std::vector<std::string>& asked, std::ostream& out) {
    // Said before the answers, since "in no log read" does not cover these files. They leave the
    // return value unchanged.
    for (const auto& [file, reason] : lookup.unread()) {
        const LookupFile& f = lookup.files()[file];
        out << "unreadable: station " << f.station << ", " << f.info.shown_path << ": " << reason << "\n";
    }
    bool all_found = true;
    std::set<std::string> written_out;
    const RunsBySerial runs(lookup.runs());
    for (const std::string& serial : asked) {
        // A serial number asked for twice is answered once; skipping the repeat cannot hide a
        // miss, as the first one has already cleared all_found.
        if (!written_out.insert(serial).second) continue;
        const std::vector<const FoundRun*> history = runs.history(serial);
        if (history.empty()) {
            out << serial << ": in no log read\n";
            all_found = false;
            continue;
        }
        out << serial << ": " << history.size() << " run(s)\n";
        for (const FoundRun* run : history) write_run(lookup.files()[run->record.file], *run, out);
        out << "  chain: " << chain_text(runs, serial) << "\n";
    }
    return all_found;
}
