#include "book/adapter_account.h"

#include "book/source_choice.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <unordered_set>

namespace {

// The chains are short; a loop of runs naming each other (a log copied
// into another station's folder) must not run away, nor a line of doubts.
constexpr int kDeepestChain = 256;
constexpr std::size_t kMostReadings = 32;

SerialSource given_source(const SerialUse& use) { return SerialSource{false, use.count, use.file, use.line}; }
SerialSource written_source(const AccountRun& run, std::uint32_t count) {
    return SerialSource{true, count, run.place.file, run.place.line};
}

// A clock is stepped by a few seconds now and then (synchronised with a
// server); one set back further shows as a finding of its own.
constexpr std::int64_t kClockStep = 10;

// Whether a failed run's write can carry COUNT: its span of seconds holds it
// (a span that ends before it begins had the clock set back inside it, and
// ends nowhere). NEXT_TO: the run right after it on its station, which reads
// its write unless a clock step put the number a little before its span.
bool could_write(const AccountRun& failed, std::uint32_t count, bool next_to) {
    if (!failed.earliest) return false;
    const std::int64_t n = count, earliest = *failed.earliest;
    const bool ends = failed.latest >= earliest;
    if (n >= earliest) return !ends || n <= failed.latest;
    return next_to && earliest - n <= kClockStep;
}

bool by_place(const AccountRun& a, const AccountRun& b) { return place_key(a.place) < place_key(b.place); }

}  // namespace

void AdapterAccount::Span::widen(std::int64_t seconds) {
    first = any ? std::min(first, seconds) : seconds;
    last = any ? std::max(last, seconds) : seconds;
    any = true;
}

void AdapterAccount::add_file(std::size_t station, std::optional<std::int64_t> init_count, std::string order_name) {
    file_station_.push_back(static_cast<std::uint32_t>(station));
    file_order_.push_back(std::move(order_name));
    if (spans_.size() <= station) {
        spans_.resize(station + 1);
        programmed_again_.resize(station + 1);
    }
    if (init_count) spans_[station].widen(*init_count);
    if (station_inits_.size() <= station) station_inits_.resize(station + 1);
    if (init_count) station_inits_[station].push_back(*init_count);
}

void AdapterAccount::note_given(std::size_t station, std::uint32_t count) { spans_[station].widen(count); }

void AdapterAccount::add(AccountRun run) { runs_.push_back(std::move(run)); }

AdapterAccount::FailedRun AdapterAccount::failed_run(const AccountRun& run) {
    auto count = [](std::int64_t seconds) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    // Read elsewhere, its write came before the next adapter's "New SN" of its station.
    // (It may then write nothing another run read.)
    std::int64_t latest = run.latest_given ? run.latest - 1 : run.latest;
    if (run.latest < *run.earliest) latest = kNoLaterCount;
    // Set back before its next count: bounded once every file of its station is known.
    if (run.set_back_after && run.latest == kNoLaterCount) return FailedRun{run.place, run.station, count(*run.earliest), kBoundByFiles};
    return FailedRun{run.place, run.station, count(*run.earliest), std::min(count(latest), kBoundByFiles - 1)};
}

std::optional<AdapterAccount::FailedRun> AdapterAccount::possible_writer(const AccountRun& run) {
    // Without its earliest count it is no one's likely writer.
    if (!run.earliest) return std::nullopt;
    return failed_run(run);
}

void AdapterAccount::add_failed(const AccountRun& run) {
    if (const auto failed = possible_writer(run)) failed_only_.push_back(*failed);
}

void AdapterAccount::wrote_nothing_at(const RunPlace& run) { wrote_nothing_.insert(place_key(run)); }

const AccountRun* AdapterAccount::run_at(const RunPlace& place) const {
    AccountRun probe;
    probe.place = place;
    const auto found = std::lower_bound(runs_.begin(), runs_.end(), probe, by_place);
    if (found != runs_.end() && place_key(found->place) == place_key(place)) return &*found;
    const auto context = context_.find(place_key(place));
    return context == context_.end() ? nullptr : &context->second;
}

// A chain starts with the run's old serial number as the log holds it; the
// summary keeps none (millions of runs), a lookup reads it back.
const std::string& AdapterAccount::old_serial_of(const AccountRun& run) const {
    if (run.old_serial.empty())
        if (const auto known = old_serials_.find(place_key(run.place)); known != old_serials_.end()) return known->second;
    if (run.old_serial.empty()) missing_.push_back(SerialSource{true, 0, run.place.file, run.place.line});
    return run.old_serial;
}

void AdapterAccount::add_context(AccountRun run) {
    if (const AccountRun* known = run_at(run.place)) {
        if (known->old_serial.empty() && !run.old_serial.empty())
            old_serials_.emplace(place_key(run.place), std::move(run.old_serial));
        return;
    }
    if (run.given) context_given_[place_key(*run.given)] = place_key(run.place);
    context_.emplace(place_key(run.place), std::move(run));
}

// The run that wrote or gave a serial number of a chain; noted as missing
// when the account does not hold it.
const AccountRun* AdapterAccount::producer_of(const SerialSource& source) const {
    const AccountRun* producer = nullptr;
    if (source.written) {
        producer = run_at(RunPlace{source.file, source.line});
    } else if (const auto p = run_of_given_.find(source.key()); p != run_of_given_.end()) {
        producer = &runs_[p->second];
    } else if (const auto c = context_given_.find(source.key()); c != context_given_.end()) {
        producer = &context_.at(c->second);
    }
    if (!producer) missing_.push_back(source);
    return producer;
}

std::vector<SerialSource> AdapterAccount::take_missing() const {
    std::vector<SerialSource> missing;
    missing.swap(missing_);
    return missing;
}

const ReadLink* AdapterAccount::link_of(const RunPlace& reader) const {
    const auto link = link_of_reader_.find(place_key(reader));
    return link == link_of_reader_.end() ? nullptr : &links_[link->second];
}

const ReadLink* AdapterAccount::doubt_of(const ReadLink& link) const {
    const ReadLink* at = &link;
    for (int depth = 0; at && depth < kDeepestChain; ++depth) {
        if (at->doubtful()) return at;
        if (!at->sources[0].written) return nullptr;
        at = link_of(RunPlace{at->sources[0].file, at->sources[0].line});
    }
    return nullptr;
}

const AccountRun* AdapterAccount::previous_of(const AccountRun& run) const {
    return run.previous ? run_at(*run.previous) : nullptr;
}

std::uint64_t AdapterAccount::rank_key(std::uint32_t file, std::uint32_t line) const {
    return (std::uint64_t{file_rank_[file]} << 32) | line;
}

// A failed run that may have written what another run read: every failed
// run with its span of seconds, but none that its station's next run shows
// to have changed nothing.
std::vector<AdapterAccount::FailedRun> AdapterAccount::possible_writers() {
    std::vector<FailedRun> failed;
    failed.swap(failed_only_);  // not copied: a year of a line's failed runs
    for (const AccountRun& run : runs_)
        if (run.failed() && run.earliest && !run.wrote_nothing) failed.push_back(failed_run(run));
    failed.erase(std::remove_if(failed.begin(), failed.end(),
                                [&](const FailedRun& f) { return wrote_nothing_.count(place_key(f.place)) > 0; }),
                 failed.end());
    // A run whose station's clock went back before its next count wrote, on
    // the clock before, a number earlier than the first of the station's
    // INITs after it (in time, not in the order written); none: no end.
    for (std::vector<std::int64_t>& inits : station_inits_) std::sort(inits.begin(), inits.end());
    for (FailedRun& f : failed) {
        if (f.latest != kBoundByFiles) continue;
        const std::vector<std::int64_t>& inits = station_inits_[f.station];
        const auto next = std::upper_bound(inits.begin(), inits.end(), std::int64_t{f.earliest});
        f.latest = next == inits.end() ? std::numeric_limits<std::uint32_t>::max()
                                       : static_cast<std::uint32_t>(std::clamp<std::int64_t>(*next, 0, kBoundByFiles - 1));
    }
    std::sort(failed.begin(), failed.end(), [](const FailedRun& a, const FailedRun& b) { return a.earliest < b.earliest; });
    return failed;
}

void AdapterAccount::resolve(const std::vector<SerialUse>& uses) {
    uses_ = &uses;
    std::stable_sort(runs_.begin(), runs_.end(), by_place);
    runs_.erase(std::unique(runs_.begin(), runs_.end(),
                            [](const AccountRun& a, const AccountRun& b) { return place_key(a.place) == place_key(b.place); }),
                runs_.end());
    // Files ranked by station and file name: the best guess among choices
    // that fit, and the order a doubt names them in, do not follow the order
    // the stations were given in.
    std::vector<std::uint32_t> by_name(file_order_.size());
    for (std::uint32_t f = 0; f < by_name.size(); ++f) by_name[f] = f;
    std::sort(by_name.begin(), by_name.end(), [&](std::uint32_t a, std::uint32_t b) {
        return file_order_[a] != file_order_[b] ? file_order_[a] < file_order_[b] : a < b;
    });
    file_rank_.assign(by_name.size(), 0);
    for (std::uint32_t r = 0; r < by_name.size(); ++r) file_rank_[by_name[r]] = r;

    std::vector<std::size_t> reading;  // runs that read a number of the station's form, by their number
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].old_count) reading.push_back(i);
    std::sort(reading.begin(), reading.end(), [&](std::size_t a, std::size_t b) {
        return *runs_[a].old_count != *runs_[b].old_count ? *runs_[a].old_count < *runs_[b].old_count
                                                          : rank_key(runs_[a].place.file, runs_[a].place.line) <
                                                                rank_key(runs_[b].place.file, runs_[b].place.line);
    });
    const std::vector<FailedRun> failed = possible_writers();
    std::multimap<std::uint32_t, const FailedRun*> active;  // failed runs whose span reached the number, by its end
    std::size_t next_failed = 0;
    // The station's run before (past failed runs that changed nothing): one
    // that gave the number decides where it came from (Enter pressed again);
    // a failed one whose seconds hold it is the first guess (a retry at
    // once), beside every other run that could have written it.
    std::vector<std::optional<SourceCandidate>> next_to(reading.size());
    std::vector<bool> forced(reading.size(), false);
    for (std::size_t k = 0; k < reading.size(); ++k) {
        const AccountRun& run = runs_[reading[k]];
        const std::uint32_t count = *run.old_count;
        const AccountRun* before = previous_of(run);
        while (before && before->failed() && before->wrote_nothing) before = previous_of(*before);
        if (before && before->given && before->given->count == count) {
            next_to[k] = SourceCandidate{place_key(*before->given), false};
            forced[k] = true;
        } else if (before && before->failed() && !before->wrote_nothing &&
                   wrote_nothing_.count(place_key(before->place)) == 0 && could_write(*before, count, true) &&
                   before->old_count != run.old_count) {
            next_to[k] = SourceCandidate{place_key(before->place), true};
        }
    }
    std::vector<SourceReader> readers;
    for (std::size_t k = 0; k < reading.size(); ++k) {
        const std::size_t i = reading[k];
        const AccountRun& run = runs_[i];
        const std::uint32_t count = *run.old_count;
        for (; next_failed < failed.size() && failed[next_failed].earliest <= count; ++next_failed)
            active.emplace(failed[next_failed].latest, &failed[next_failed]);
        active.erase(active.begin(), active.lower_bound(count));
        SourceReader reader{place_key(run.place), run.station, count, run.given.has_value(),
                            run.failed() && run.earliest.has_value() && !run.wrote_nothing &&
                                wrote_nothing_.count(place_key(run.place)) == 0,
                            run.given ? run.given->count : 0,
                            {}};
        if (next_to[k]) reader.candidates.push_back(*next_to[k]);
        auto listed = [&](std::uint64_t key) {
            return std::any_of(reader.candidates.begin(), reader.candidates.end(),
                               [&](const SourceCandidate& c) { return c.key == key; });
        };
        if (!forced[k]) {
            // Every "New SN" of the number but its own and its station's later ones.
            const auto range = std::equal_range(uses_->begin(), uses_->end(), SerialUse{count, 0, 0},
                                                [](const SerialUse& a, const SerialUse& b) { return a.count < b.count; });
            std::vector<SerialUse> given(range.first, range.second);
            std::sort(given.begin(), given.end(), [&](const SerialUse& a, const SerialUse& b) {
                return rank_key(a.file, a.line) < rank_key(b.file, b.line);
            });
            for (const SerialUse& u : given) {
                if (run.given && place_key(u) == place_key(*run.given)) continue;
                if (file_station_[u.file] == run.station && place_key(u) > place_key(run.place)) continue;
                if (!listed(place_key(u))) reader.candidates.push_back(SourceCandidate{place_key(u), false});
            }
            // Every failed run whose seconds hold it, but none of its station after it.
            std::vector<const FailedRun*> writers;
            for (auto a = active.lower_bound(count); a != active.end(); ++a) {
                const FailedRun& f = *a->second;
                if (place_key(f.place) == place_key(run.place) || listed(place_key(f.place))) continue;
                if (f.station == run.station && place_key(f.place) > place_key(run.place)) continue;
                writers.push_back(&f);
            }
            std::sort(writers.begin(), writers.end(), [&](const FailedRun* a, const FailedRun* b) {
                return rank_key(a->place.file, a->place.line) < rank_key(b->place.file, b->place.line);
            });
            for (const FailedRun* f : writers) {
                // One that read this very number and wrote it again changed nothing.
                const AccountRun* as_run = run_at(f->place);
                if (as_run && as_run->old_count == run.old_count) continue;
                reader.candidates.push_back(SourceCandidate{place_key(f->place), true});
            }
        }
        readers.push_back(std::move(reader));
    }
    const SourceChoices choices = choose_sources(readers);
    programmed_again_range_ = choices.programmed_again;
    written_range_ = choices.written;
    undecided_ = choices.undecided;
    for (std::size_t k = 0; k < readers.size(); ++k) {
        const AccountRun& run = runs_[reading[k]];
        const SourceAnswer& answer = choices.answers[k];
        if (run.given && answer.again) ++programmed_again_[run.station];
        if (answer.possible.empty()) {
            unknown_.push_back(UnknownOldSerial{*run.old_count, run.place, spans_[run.station].holds(*run.old_count)});
            continue;
        }
        ReadLink link{run.place, run.station, *run.old_count, run.given, {}, false};
        for (const std::size_t c : answer.possible) {
            if (static_cast<int>(c) == answer.preferred) link.preferred = link.sources.size();
            const SourceCandidate& candidate = readers[k].candidates[c];
            const RunPlace at{static_cast<std::uint32_t>(candidate.key >> 32), static_cast<std::uint32_t>(candidate.key)};
            link.sources.push_back(SerialSource{candidate.failed, *run.old_count, at.file, at.line});
        }
        // In some reading no log gives it: a failed run that may have written
        // it wrote one number, and more than one run read one it may have.
        link.maybe_from_no_log = answer.none_possible;
        // Only failed runs could have written it, and the logs cannot tell whether (or which).
        link.likely = link.doubtful() &&
                      std::all_of(link.sources.begin(), link.sources.end(), [](const SerialSource& s) { return s.written; });
        links_.push_back(std::move(link));
    }
    std::sort(links_.begin(), links_.end(),
              [](const ReadLink& a, const ReadLink& b) { return place_key(a.reader) < place_key(b.reader); });
    std::sort(unknown_.begin(), unknown_.end(), [](const UnknownOldSerial& a, const UnknownOldSerial& b) {
        return place_key(a.run) < place_key(b.run);
    });
    derive();
}

std::optional<SerialSource> AdapterAccount::output_of(const AccountRun& run) const {
    if (run.given) return given_source(*run.given);
    const auto written = written_at_.find(place_key(run.place));
    if (written == written_at_.end()) return std::nullopt;
    return written_source(run, written->second);
}

// Every number the run may have left on its adapter: its "New SN", or each
// write a run may have read (the logs may not tell which).
std::vector<SerialSource> AdapterAccount::outputs_of(const AccountRun& run) const {
    if (run.given) return {given_source(*run.given)};
    std::vector<SerialSource> outputs;
    if (const auto writes = possible_writes_.find(place_key(run.place)); writes != possible_writes_.end())
        for (const std::uint32_t count : writes->second) outputs.push_back(written_source(run, count));
    // The write the counts take first: its chain is shown first.
    if (const auto written = written_at_.find(place_key(run.place)); written != written_at_.end())
        std::stable_partition(outputs.begin(), outputs.end(),
                              [&](const SerialSource& s) { return s.count == written->second; });
    return outputs;
}

std::vector<const ReadLink*> AdapterAccount::doubts_of_other_runs() const {
    std::set<const ReadLink*> named;
    for (const Replacement& r : replacements_) named.insert(r.doubt), named.insert(&links_[r.link]);
    for (const WrittenInFailedRun& w : written_) named.insert(&links_[w.link]);
    std::vector<const ReadLink*> other;
    for (const ReadLink& link : links_)
        if (link.doubtful() && named.count(&link) == 0) other.push_back(&link);
    return other;
}

std::optional<std::uint32_t> AdapterAccount::written_by(const RunPlace& run) const {
    const auto written = written_at_.find(place_key(run));
    if (written == written_at_.end()) return std::nullopt;
    return written->second;
}

void AdapterAccount::unite(std::uint64_t a, std::uint64_t b) {
    a = root(a);
    b = root(b);
    if (a != b) parent_[a] = b;
}

std::uint64_t AdapterAccount::root(std::uint64_t key) const {
    for (auto up = parent_.find(key); up != parent_.end(); up = parent_.find(key)) key = up->second;
    return key;
}

// The verified serial numbers the run's adapter carried into it: the last
// "New SN" before it, through failed runs whose write landed.
const std::vector<SerialUse>& AdapterAccount::carried_before(const AccountRun& run) const {
    const std::uint64_t key = place_key(run.place);
    if (const auto known = carried_.find(key); known != carried_.end()) return known->second;
    carried_[key];  // a loop of runs ends here
    std::vector<SerialUse> uses;
    if (const auto link = link_of_reader_.find(key); link != link_of_reader_.end())
        for (const SerialSource& s : links_[link->second].sources)
            for (const SerialUse& u : carried(s))
                if (std::none_of(uses.begin(), uses.end(), [&](const SerialUse& x) { return place_key(x) == place_key(u); }))
                    uses.push_back(u);
    std::sort(uses.begin(), uses.end(), [](const SerialUse& a, const SerialUse& b) { return place_key(a) < place_key(b); });
    return carried_[key] = std::move(uses);
}

std::vector<SerialUse> AdapterAccount::carried(const SerialSource& source) const {
    if (!source.written) return {SerialUse{source.count, source.file, source.line}};
    const AccountRun* failed = run_at(RunPlace{source.file, source.line});
    return failed ? carried_before(*failed) : std::vector<SerialUse>{};
}

void AdapterAccount::derive() {
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].given) run_of_given_[place_key(*runs_[i].given)] = i;
    // A failed run that may have written one of several numbers shows the
    // one the counts take; the others stay possible in the doubt.
    for (std::size_t k = 0; k < links_.size(); ++k) {
        const ReadLink& link = links_[k];
        link_of_reader_[place_key(link.reader)] = k;
        if (const SerialSource& s = link.sources[link.preferred]; s.written) written_at_.emplace(s.key(), s.count);
        for (const SerialSource& s : link.sources) readers_of_[{s.key(), s.count}].push_back(k);
    }
    for (const ReadLink& link : links_)
        for (const SerialSource& s : link.sources) {
            if (!s.written) continue;
            written_at_.emplace(s.key(), s.count);
            std::vector<std::uint32_t>& writes = possible_writes_[s.key()];
            if (std::find(writes.begin(), writes.end(), s.count) == writes.end()) writes.push_back(s.count);
        }
    for (auto& [key, writes] : possible_writes_) std::sort(writes.begin(), writes.end());
    // One line per write: a retry that failed before writing reads it again.
    std::set<std::pair<std::vector<std::uint64_t>, std::uint32_t>> listed;
    for (std::size_t k = 0; k < links_.size(); ++k) {
        const ReadLink& link = links_[k];
        const AccountRun* reader = run_at(link.reader);
        if (link.sources.size() == 1 && reader)
            unite(link.sources[0].key(), reader->given ? place_key(*reader->given) : place_key(reader->place));
        // A write that may have landed: said once, with the doubt when others may have given the number.
        std::vector<std::uint64_t> writers;
        for (const SerialSource& s : link.sources)
            if (s.written) writers.push_back(s.key());
        // A doubt is its own line: its sentence names this read.
        if (!writers.empty() && (link.doubtful() || listed.emplace(writers, link.old_count).second)) {
            WrittenInFailedRun w{{}, link.old_count, link.reader, k};
            for (const SerialSource& s : link.sources)
                if (s.written) w.failed.push_back(RunPlace{s.file, s.line});
            written_.push_back(std::move(w));
        }
        if (!reader || !reader->given) continue;
        const std::vector<SerialUse>& replaced = carried_before(*reader);
        if (replaced.empty()) continue;
        for (const SerialUse& u : replaced) replaced_at_.emplace(place_key(u), replacements_.size());
        again_at_.emplace(place_key(*reader->given), replacements_.size());
        // Named in the order of stations' and files' names, whatever order the stations were given in.
        std::vector<SerialUse> named = replaced;
        std::sort(named.begin(), named.end(), [&](const SerialUse& a, const SerialUse& b) {
            return rank_key(a.file, a.line) < rank_key(b.file, b.line);
        });
        replacements_.push_back(Replacement{std::move(named), *reader->given, k, doubt_of(link)});
    }
}

std::uint64_t AdapterAccount::unknown_inside_span() const {
    return static_cast<std::uint64_t>(
        std::count_if(unknown_.begin(), unknown_.end(), [](const UnknownOldSerial& u) { return u.inside_span; }));
}

RunFate AdapterAccount::fate(const AdapterRecord& record) const {
    RunFate fate;
    const bool failed = record.new_serial.empty();
    const std::uint64_t key = failed ? place_key(record.file, record.old_serial_line)
                                     : place_key(record.file, record.new_serial_line);
    const auto written = written_at_.find(key);
    const std::uint32_t count = failed ? (written == written_at_.end() ? 0 : written->second) : record.count;
    const auto readers = readers_of_.find({key, count});
    if (readers != readers_of_.end())
        for (const std::size_t k : readers->second)
            if (links_[k].doubtful()) fate.doubt = &links_[k];
    if (failed) {
        if (written == written_at_.end()) {
            fate.outcome = RunOutcome::NoNewSerial;
            return fate;
        }
        fate.outcome = RunOutcome::WrittenNotVerified;
        fate.written = written->second;
        // Which adapter it was, when the logs cannot tell: its own read's doubt.
        if (const ReadLink* own = link_of(RunPlace{record.file, record.old_serial_line}); own && !fate.doubt)
            fate.doubt = doubt_of(*own);
        // What the adapter got next: a retry's new serial number, else what a
        // failed retry wrote in turn (with that write's doubt: other runs may
        // have written what was read next, or it may have written nothing).
        for (const bool verified : {true, false})
            for (const std::size_t k : readers->second) {
                const AccountRun* reader = run_at(links_[k].reader);
                if (!reader || reader->given.has_value() != verified) continue;
                const auto next = output_of(*reader);
                if (!next) continue;
                fate.replaced_by = next->count;
                if (!verified && !fate.doubt)
                    if (const auto onward = readers_of_.find({next->key(), next->count}); onward != readers_of_.end())
                        for (const std::size_t j : onward->second)
                            if (links_[j].doubtful()) fate.doubt = &links_[j];
                return fate;
            }
        return fate;
    }
    if (const auto by = replaced_at_.find(key); by != replaced_at_.end()) {
        const Replacement& r = replacements_[by->second];
        fate.outcome = r.perhaps() ? RunOutcome::PerhapsReplaced : RunOutcome::Replaced;
        fate.replaced_by = r.by.count;
        if (r.doubt) fate.doubt = r.doubt;
    } else if (const auto again = again_at_.find(key); again != again_at_.end()) {
        fate.outcome = RunOutcome::ProgrammedAgain;
        fate.doubt = replacements_[again->second].doubt;
    } else if (const ReadLink* link = link_of(RunPlace{record.file, record.old_serial_line})) {
        fate.doubt = doubt_of(*link);
    }
    return fate;
}

std::size_t AdapterAccount::adapters_among(const SerialUse* uses, std::size_t n) const {
    std::set<std::uint64_t> roots;
    for (std::size_t i = 0; i < n; ++i) roots.insert(root(place_key(uses[i])));
    return roots.size();
}

std::vector<SerialSource> AdapterAccount::sources_of(std::uint32_t count) const {
    std::vector<SerialSource> sources;
    const auto range = std::equal_range(uses_->begin(), uses_->end(), SerialUse{count, 0, 0},
                                        [](const SerialUse& a, const SerialUse& b) { return a.count < b.count; });
    for (auto u = range.first; u != range.second; ++u) sources.push_back(given_source(*u));
    for (const ReadLink& link : links_)
        for (const SerialSource& s : link.sources)
            if (s.written && s.count == count &&
                std::none_of(sources.begin(), sources.end(), [&](const SerialSource& x) { return x.written && x.key() == s.key(); }))
                sources.push_back(s);
    std::sort(sources.begin(), sources.end(), [](const SerialSource& a, const SerialSource& b) { return a.key() < b.key(); });
    return sources;
}

std::optional<SerialSource> AdapterAccount::source_given_by(const RunPlace& run) const {
    const AccountRun* found = run_at(run);
    return found ? output_of(*found) : std::nullopt;
}

// Onward from a serial number: each run that read it and gave (or wrote)
// the next one. Where it is one of several sources a run may have read, the
// adapter may as well have stopped here.
void AdapterAccount::extend(std::vector<Reading>& done, bool& cut, Reading reading, const SerialSource& at,
                            int depth) const {
    reading.serials.push_back(at);
    std::vector<std::pair<const ReadLink*, SerialSource>> onward;
    if (const auto readers = readers_of_.find({at.key(), at.count}); readers != readers_of_.end() && depth < kDeepestChain)
        for (const std::size_t k : readers->second) {
            const AccountRun* reader = run_at(links_[k].reader);
            if (!reader) continue;
            const std::vector<SerialSource> outputs = outputs_of(*reader);
            for (const SerialSource& next : outputs) onward.emplace_back(&links_[k], next);
            // A run that read it and went no further may have been another adapter's.
            if (outputs.empty() && links_[k].doubtful() &&
                std::find(reading.doubts.begin(), reading.doubts.end(), &links_[k]) == reading.doubts.end())
                reading.doubts.push_back(&links_[k]);
        }
    bool may_stop = onward.empty();
    for (const auto& [link, next] : onward) {
        if (done.size() >= kMostReadings) {
            cut = true;
            return;
        }
        Reading further = reading;
        if (link->doubtful()) further.doubts.push_back(link);
        if (link->sources.size() > 1) {
            may_stop = true;
            reading.doubts.push_back(link);
        }
        extend(done, cut, std::move(further), next, depth + 1);
    }
    if (!may_stop) return;
    // A write that landed is in the chain only as the run that read it tells;
    // when that run may as well have been another adapter's, the adapter
    // stopped before it.
    if (at.written && !onward.empty()) reading.serials.pop_back();
    done.push_back(std::move(reading));
}

// Back from the run that gave the first serial number of TAIL to where the logs start its adapter.
void AdapterAccount::extend_back(std::vector<Reading>& out, bool& cut, Reading tail, const AccountRun& run,
                                 int depth) const {
    const auto link = link_of_reader_.find(place_key(run.place));
    if (link == link_of_reader_.end() || depth >= kDeepestChain) {
        tail.first = old_serial_of(run);
        out.push_back(std::move(tail));
        return;
    }
    const ReadLink& l = links_[link->second];
    for (const SerialSource& s : l.sources) {
        if (out.size() >= kMostReadings) {
            cut = true;
            return;
        }
        Reading r = tail;
        r.serials.insert(r.serials.begin(), s);
        if (l.doubtful() && std::find(r.doubts.begin(), r.doubts.end(), &l) == r.doubts.end()) r.doubts.push_back(&l);
        if (const AccountRun* producer = producer_of(s)) {
            extend_back(out, cut, std::move(r), *producer, depth + 1);
        } else {
            out.push_back(std::move(r));
        }
    }
}

std::vector<Reading> AdapterAccount::readings(const std::vector<SerialSource>& from_given,
                                              const std::vector<RunPlace>& from_read, bool* cut) const {
    bool more = false;
    std::vector<Reading> all;
    for (const SerialSource& g : from_given) {
        std::vector<Reading> onward;
        extend(onward, more, Reading{}, g, 0);
        const AccountRun* producer = producer_of(g);
        for (Reading& r : onward) {
            // extend_back puts the sources before the first one in front.
            if (producer) {
                extend_back(all, more, std::move(r), *producer, 0);
            } else {
                all.push_back(std::move(r));
            }
        }
    }
    std::vector<Reading> started;  // a number no log gives: the runs that read it and went on
    for (const RunPlace& place : from_read) {
        const AccountRun* run = run_at(place);
        if (!run) continue;
        for (const SerialSource& next : outputs_of(*run)) {
            Reading r;
            r.first = old_serial_of(*run);
            extend(started, more, r, next, 0);
        }
    }
    if (started.empty() && !from_read.empty() && all.empty()) {
        if (const AccountRun* run = run_at(from_read.front())) started.push_back(Reading{old_serial_of(*run), {}, {}});
    }
    all.insert(all.end(), started.begin(), started.end());
    // One reading once, however it was reached.
    std::vector<Reading> unique;
    std::set<std::vector<std::uint64_t>> seen;
    for (Reading& r : all) {
        std::vector<std::uint64_t> keys;
        for (const SerialSource& s : r.serials) keys.push_back(s.key());
        if (r.serials.empty()) keys.push_back(0);
        if (seen.insert(keys).second) unique.push_back(std::move(r));
    }
    if (cut) *cut = more;
    return unique;
}
