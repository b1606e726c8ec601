/*
 * Tells for each serial number asked which runs name it and which chains of numbers fit its
 * adapter. write_lookup lists the unread files, indexes the found runs once in RunsBySerial, then
 * writes the runs, chains and doubts of one number after another. Both sides of a search use the
 * forms that serial_key and serial_text give, so these must agree for the same number. The index
 * holds pointers into the lookup's map of runs, which must stay unchanged while it is in use.
 */
#include "reports/lookup_report.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "reports/report_texts.h"
#include "seconds_count.h"

namespace {

using Runs = std::map<std::pair<std::uint32_t, std::uint32_t>, FoundRun>;
using RunIndex = std::unordered_map<std::string, std::vector<const FoundRun*>>;

// The runs found, by each serial number they name in any letter case (each
// list in the reading order): a returned batch asks for thousands, and each
// is looked up here rather than searched for through all the runs found.
struct RunsBySerial {
    RunIndex old_serial, new_serial, written;

    // One run can be filed under up to three numbers: the one it read, the one it gave and the one
    // it wrote without verifying.
    RunsBySerial(const Runs& runs, const AdapterAccount& account) {
        for (const auto& [place, run] : runs) {
            old_serial[serial_key(run.record.old_serial)].push_back(&run);
            if (!run.record.new_serial.empty()) new_serial[serial_key(run.record.new_serial)].push_back(&run);
            if (const auto w = account.written_by(RunPlace{place.first, place.second}))
                written[serial_text(*w)].push_back(&run);
        }
    }

    static const std::vector<const FoundRun*>& of(const RunIndex& index, const std::string& key) {
        // Static, so that a missing key can also be answered with a reference that stays valid
        // after the return.
        static const std::vector<const FoundRun*> kNone;
        const auto found = index.find(key);
        return found == index.end() ? kNone : found->second;
    }

    // Every run in which the serial number was the old, the new or the written one, in the reading order.
    std::vector<const FoundRun*> history(const std::string& key) const {
        std::vector<const FoundRun*> runs;
        for (const RunIndex* index : {&old_serial, &new_serial, &written})
            for (const FoundRun* run : of(*index, key)) runs.push_back(run);
        auto place = [](const FoundRun* run) { return std::make_pair(run->record.file, run->record.old_serial_line); };
        // A run that holds the number in two roles comes in twice with the same pointer. Sorting
        // by file and line puts the two side by side, which unique needs to drop one.
        std::sort(runs.begin(), runs.end(), [&](const FoundRun* a, const FoundRun* b) { return place(a) < place(b); });
        runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
        return runs;
    }
};

void write_run(const LookupFile& file, const FoundRun& run, const AdapterAccount& account, std::ostream& out) {
    const AdapterRecord& r = run.record;
    out << "  station " << file.station << ", " << file.info.shown_path << " line " << r.old_serial_line
        << ": old SN " << (r.old_serial.empty() ? "(empty)" : r.old_serial);
    // The written number matters only when the run has no new SN; a run with one is told by that
    // alone.
    const auto written = account.written_by(RunPlace{r.file, r.old_serial_line});
    if (!r.new_serial.empty())
        out << ", new SN " << r.new_serial << " (line " << r.new_serial_line << ")";
    else if (written)
        out << ", no new SN: wrote " << serial_text(*written) << ", not verified";
    else
        out << ", no new SN";
    const std::string init = init_time_text(file.info);
    out << ", INIT " << (init.empty() ? "unknown (file name)" : init);
    if (!r.new_serial.empty()) out << ", programmed " << programmed_at(r.count);
    out << "\n";
}

// "FT000123 -> VEK65F45B68 -> VEK65F45B6F": a number only a failed run
// wrote is marked; one written and then given again by its retry in the
// same second is one number.
std::string chain_text(const Reading& reading) {
    std::vector<std::pair<std::string, bool>> shown;  // number, only written
    if (!reading.first.empty()) shown.emplace_back(reading.first, false);
    for (const SerialSource& s : reading.serials) {
        const std::string serial = serial_text(s.count);
        if (!shown.empty() && serial_key(shown.back().first) == serial) {
            // The mark stays only if both entries were merely written: a written number followed
            // by the same one given ends up unmarked. The earlier text is compared by its key,
            // since the chain's first number may be in another letter case.
            shown.back().second = shown.back().second && s.written;
            continue;
        }
        shown.emplace_back(serial, s.written);
    }
    std::string text;
    for (const auto& [serial, written] : shown) {
        if (!text.empty()) text += " -> ";
        text += serial;
        if (written) text += " (written, not verified)";
    }
    return text;
}

}  // namespace

bool write_lookup(const SerialLookup& lookup, const std::vector<std::string>& asked, std::ostream& out) {
    for (const auto& [file, reason] : lookup.unread()) {
        const LookupFile& f = lookup.files()[file];
        out << "unreadable: station " << f.station << ", " << f.info.shown_path << ": " << reason << "\n";
    }
    const AdapterAccount& account = lookup.account();
    const FilePlace where = [&](std::uint32_t file) {
        const LookupFile& f = lookup.files()[file];
        return "station " + f.station + ", " + f.info.shown_path;
    };
    bool all_found = true;
    std::set<std::string> written_out;
    const RunsBySerial runs(lookup.runs(), account);
    for (const std::string& serial : asked) {
        const std::string key = serial_key(serial);
        // A number asked twice, even in another letter case, is answered once, at its first place
        // in the list.
        if (!written_out.insert(key).second) continue;
        const std::vector<const FoundRun*> history = runs.history(key);
        if (history.empty()) {
            out << serial << ": in no log read\n";
            all_found = false;
            continue;
        }
        // As the log holds it, whatever the case it was asked in.
        const AdapterRecord& first = history.front()->record;
        // If the first run has it as neither its new nor its old number, that run only wrote it,
        // and the key itself is shown.
        std::string shown = serial_key(first.new_serial) == key ? first.new_serial
                            : serial_key(first.old_serial) == key ? first.old_serial
                                                                  : key;
        out << shown << ": " << history.size() << " run(s)\n";
        for (const FoundRun* run : history) write_run(lookup.files()[run->record.file], *run, account, out);
        std::vector<SerialSource> sources;
        // Text that gives no count has no sources, so its chains can start only from the runs
        // collected below.
        if (const auto count = count_from_serial_number(key)) sources = account.sources_of(*count);
        std::vector<RunPlace> read_from_nowhere;
        for (const FoundRun* run : RunsBySerial::of(runs.old_serial, key)) {
            const RunPlace place{run->record.file, run->record.old_serial_line};
            // A run without a link read the number with no earlier run found for it, so a chain
            // has to start at the run itself.
            if (!account.link_of(place)) read_from_nowhere.push_back(place);
        }
        std::vector<const ReadLink*> doubts;
        bool cut = false;
        const std::vector<Reading> chains = account.readings(sources, read_from_nowhere, &cut);
        for (const Reading& reading : chains) {
            out << "  chain: " << chain_text(reading) << "\n";
            // Chains can share a link, so its doubt is kept once, in the order first met;
            // comparing pointers is enough, as the same link has the same address.
            for (const ReadLink* d : reading.doubts)
                if (std::find(doubts.begin(), doubts.end(), d) == doubts.end()) doubts.push_back(d);
        }
        if (cut)
            out << "  more chains fit the logs than the " << chains.size()
                << " above: look up a serial number of a chain to follow it further\n";
        for (const ReadLink* d : doubts) out << "  " << doubt_text(*d, where) << "\n";
    }
    // One number not found makes this false, yet the rest are still looked up and written.
    return all_found;
}
