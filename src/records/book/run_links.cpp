/*
 * Finds out which runs worked on an adapter that had been programmed before. While records arrive,
 * each run whose old serial number has the form of a seconds count is kept as a candidate, with
 * the failed run just before it, if any. Once the new serial numbers are complete and sorted, the
 * candidates are matched against them in reading order. The results go into maps keyed by file and
 * line, from which the outcome of a single record is then looked up.
 */
#include "run_links.h"

#include <algorithm>

#include "seconds_count.h"

namespace {

std::uint64_t place_key(std::uint32_t file, std::uint32_t line) { return (std::uint64_t{file} << 32) | line; }

bool read_before(const SerialUse& use, const RunPlace& run) {
    return use.file != run.file ? use.file < run.file : use.line < run.line;
}

}  // namespace

void RunLinks::Span::widen(std::int64_t seconds) {
    // Before the first value the zeros mean nothing, and a minimum taken with them would stretch
    // the span back to 0. The flag is set last because both lines read it.
    first = any ? std::min(first, seconds) : seconds;
    last = any ? std::max(last, seconds) : seconds;
    any = true;
}

RunLinks::RunLinks(std::size_t stations) : last_run_(stations), spans_(stations), programmed_again_(stations) {}

void RunLinks::add_file(std::size_t station, std::optional<std::int64_t> init_count) {
    if (init_count) spans_[station].widen(*init_count);
}

void RunLinks::add(std::size_t station, const AdapterRecord& record) {
    const RunPlace place{record.file, record.old_serial_line};
    const bool failed = record.new_serial.empty();
    std::optional<SerialUse> new_use;
    if (!failed) {
        new_use = SerialUse{record.count, record.file, record.new_serial_line};
        spans_[station].widen(record.count);
    }
    std::optional<LastRun>& last = last_run_[station];
    if (const auto old_count = count_from_serial_number(record.old_serial)) {
        std::optional<RunPlace> previous_failed;
        // Only the station's run right before this one counts; a programmed run in between means
        // this is no retry of the failed one.
        if (last && last->failed) previous_failed = last->place;
        candidates_.push_back(Candidate{*old_count, station, place, new_use, previous_failed});
    }
    last = LastRun{place, failed};
}

void RunLinks::resolve(const std::vector<SerialUse>& uses) {
    // Each run's adapter: the new serial number a log gave it that it carried
    // into the run, when it had one. Through failed runs whose write landed it
    // carries over: Enter pressed again, that run failed after its write, and
    // its retry programmed the same adapter again.
    std::unordered_map<std::uint64_t, SerialUse> carried_into;
    for (const Candidate& c : candidates_) {
        // Only the count is compared, so the zeros for file and line play no part and the range
        // covers every use of that serial number.
        const auto range = std::equal_range(uses.begin(), uses.end(), SerialUse{c.old_count, 0, 0},
                                            [](const SerialUse& a, const SerialUse& b) { return a.count < b.count; });
        std::optional<SerialUse> carried;
        if (range.first != range.second) {
            // The use read last before this run; or, read later (another station), the first.
            auto replaced = range.first;
            // Uses of one number stand in reading order, so the walk can stop at the first one not
            // before the run. With uses in files 0 and 2 and the run in file 1, the use in file 0
            // is taken.
            for (auto u = range.first; u != range.second && read_before(*u, c.run); ++u) replaced = u;
            carried = *replaced;
        } else if (c.previous_failed) {
            const std::uint64_t failed = place_key(c.previous_failed->file, c.previous_failed->line);
            written_at_[failed] = written_.size();
            written_.push_back(WrittenInFailedRun{*c.previous_failed, c.old_count, c.run, c.new_use});
            // Example: a log gives 100, a run reads 100 and fails, and its retry reads 150, which
            // no log gives, and writes 200. 150 is then what the failed run wrote, and the 100
            // carried into that run is what 200 replaces. This needs the failed run to be handled
            // before its retry, which the order of the candidates ensures.
            if (const auto before = carried_into.find(failed); before != carried_into.end()) carried = before->second;
        } else {
            unknown_.push_back(UnknownOldSerial{c.old_count, c.run, spans_[c.station].holds(c.old_count)});
        }
        if (!carried) continue;
        // A run without a new serial number on a programmed adapter replaced nothing (yet).
        if (!c.new_use) {
            carried_into[place_key(c.run.file, c.run.line)] = *carried;
            continue;
        }
        replacements_.push_back(Replacement{*carried, *c.new_use});
        // When several runs replace the same use, the one read last stays here, while
        // replacements_ keeps them all.
        replaced_by_[place_key(carried->file, carried->line)] = c.new_use->count;
        again_.insert(place_key(c.new_use->file, c.new_use->line));
        ++programmed_again_[c.station];
    }
    candidates_.clear();
    candidates_.shrink_to_fit();
}

std::uint64_t RunLinks::unknown_inside_span() const {
    return static_cast<std::uint64_t>(
        std::count_if(unknown_.begin(), unknown_.end(), [](const UnknownOldSerial& u) { return u.inside_span; }));
}

RunFate RunLinks::fate(const AdapterRecord& record) const {
    RunFate fate;
    if (record.new_serial.empty()) {
        // Failed runs are found by their "Old SN" line, programmed ones below by their "New SN"
        // line, the same lines under which the matching stored them.
        const auto written = written_at_.find(place_key(record.file, record.old_serial_line));
        if (written == written_at_.end()) {
            fate.outcome = RunOutcome::NoNewSerial;
            return fate;
        }
        const WrittenInFailedRun& w = written_[written->second];
        fate.outcome = RunOutcome::WrittenNotVerified;
        fate.written = w.written;
        if (w.retry_new) {
            fate.replaced_by = w.retry_new->count;
        } else if (const auto rewritten = written_at_.find(place_key(w.retry.file, w.retry.line));
                   rewritten != written_at_.end()) {
            fate.replaced_by = written_[rewritten->second].written;  // the retry failed too, after its own write
        }
        return fate;
    }
    const std::uint64_t key = place_key(record.file, record.new_serial_line);
    // Tested first: a run that programmed an adapter again and was itself written over later
    // counts as Replaced.
    if (const auto by = replaced_by_.find(key); by != replaced_by_.end()) {
        fate.outcome = RunOutcome::Replaced;
        fate.replaced_by = by->second;
    } else if (again_.count(key) > 0) {
        fate.outcome = RunOutcome::ProgrammedAgain;
    }
    return fate;
}
