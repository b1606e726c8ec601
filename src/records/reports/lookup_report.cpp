#include "lookup_report.h"

#include <set>

#include "report_texts.h"

namespace {

using Runs = std::map<std::pair<std::uint32_t, std::uint32_t>, FoundRun>;

bool names(const FoundRun& run, const std::string& serial) {
    return run.record.old_serial == serial || run.record.new_serial == serial || run.written == serial;
}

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
    if (!r.new_serial.empty()) out << ", programmed " << programmed_at(r.count);
    out << "\n";
}

// The serial number the adapter carried before SERIAL (by a run that gave
// it, else by a failed run that wrote it), or after it; empty at the chain's end.
std::string before(const Runs& runs, const std::string& serial) {
    for (const auto& [place, run] : runs)
        if (run.record.new_serial == serial) return run.record.old_serial;
    for (const auto& [place, run] : runs)
        if (run.written == serial) return run.record.old_serial;
    return {};
}

std::string after(const Runs& runs, const std::string& serial) {
    for (const auto& [place, run] : runs)
        if (run.record.old_serial == serial && !run.record.new_serial.empty()) return run.record.new_serial;
    for (const auto& [place, run] : runs)
        if (run.record.old_serial == serial && run.written) return *run.written;
    return {};
}

std::string chain_text(const Runs& runs, const std::string& serial) {
    std::vector<std::string> chain{serial};
    std::set<std::string> seen{serial};
    for (std::string s = before(runs, serial); !s.empty() && seen.insert(s).second; s = before(runs, s))
        chain.insert(chain.begin(), s);
    for (std::string s = after(runs, serial); !s.empty() && seen.insert(s).second; s = after(runs, s))
        chain.push_back(s);
    std::string text;
    for (const std::string& s : chain) {
        if (!text.empty()) text += " -> ";
        text += s;
        bool given = false, written = false;
        for (const auto& [place, run] : runs) {
            given = given || run.record.new_serial == s;
            written = written || run.written == s;
        }
        if (written && !given) text += " (written, not verified)";
    }
    return text;
}

}  // namespace

bool write_lookup(const SerialLookup& lookup, const std::vector<std::string>& asked, std::ostream& out) {
    for (const auto& [file, reason] : lookup.unread()) {
        const LookupFile& f = lookup.files()[file];
        out << "unreadable: station " << f.station << ", " << f.info.shown_path << ": " << reason << "\n";
    }
    bool all_found = true;
    std::set<std::string> written_out;
    for (const std::string& serial : asked) {
        if (!written_out.insert(serial).second) continue;
        std::vector<const FoundRun*> history;
        for (const auto& [place, run] : lookup.runs())
            if (names(run, serial)) history.push_back(&run);
        if (history.empty()) {
            out << serial << ": in no log read\n";
            all_found = false;
            continue;
        }
        out << serial << ": " << history.size() << " run(s)\n";
        for (const FoundRun* run : history) write_run(lookup.files()[run->record.file], *run, out);
        out << "  chain: " << chain_text(lookup.runs(), serial) << "\n";
    }
    return all_found;
}
