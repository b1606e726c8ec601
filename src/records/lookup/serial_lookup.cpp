#include "lookup/serial_lookup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "reading/line_reader.h"
#include "reading/log_file_parser.h"
#include "seconds_count.h"
#include "lookup/serial_scan.h"

namespace {

constexpr std::size_t kFilesKept = 4;
// How long after a failed run its adapter's retry at another station is
// looked for: "retried at once", well within a shift.
constexpr std::int64_t kRetryElsewhereSeconds = std::int64_t{12} * 3600;

bool station_form(const std::string& serial) { return count_from_serial_number(serial).has_value(); }

std::optional<std::int64_t> init_count(const LookupFile& file) {
    if (!file.info.init_time) return std::nullopt;
    return seconds_count(*file.info.init_time);
}

}  // namespace

std::string serial_key(const std::string& serial) {
    std::string key = serial;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

SerialLookup::SerialLookup(std::vector<LookupFile> files) : files_(std::move(files)) {
    for (std::uint32_t f = 0; f < files_.size(); ++f)
        if (files_[f].problem) unread_.emplace_back(f, files_[f].problem);
}

// A reference stays good until kFilesKept other files have been read.
const std::vector<AdapterRecord>& SerialLookup::records_of(std::uint32_t file) {
    const auto cached = std::find_if(parsed_.begin(), parsed_.end(), [&](const auto& p) { return p.first == file; });
    if (cached != parsed_.end()) {
        parsed_.splice(parsed_.begin(), parsed_, cached);
        return parsed_.front().second;
    }
    if (parsed_.size() == kFilesKept) parsed_.pop_back();
    parsed_.emplace_front(file, std::vector<AdapterRecord>{});
    std::vector<AdapterRecord>& records = parsed_.front().second;
    if (files_[file].problem) return records;
    std::string changed;  // then it is unread: find() says so
    OpenLogFile opened(open_as_seen(files_[file].path, files_[file].seen, changed));
    if (opened) {
        const ParseTarget target{[&](const AdapterRecord& record) { records.push_back(record); },
                                 [](std::uint32_t, const std::string&) {}};
        // What was read before an error still counts.
        (void)parse_log_file(opened.get(), file, target, files_[file].seen.reading_limit());
    }
    return records;
}

const AdapterRecord* SerialLookup::neighbour(const AdapterRecord& record, int direction) {
    const std::vector<AdapterRecord>& records = records_of(record.file);
    std::size_t i = 0;
    while (i < records.size() && records[i].old_serial_line != record.old_serial_line) ++i;
    if (i == records.size()) return nullptr;  // not from this file's reading
    if (direction < 0 && i > 0) return &records[i - 1];
    if (direction > 0 && i + 1 < records.size()) return &records[i + 1];
    // Across an INIT into the station's previous or next log that holds a run.
    const std::size_t station = files_[record.file].info.station;
    for (auto f = static_cast<std::int64_t>(record.file) + direction;
         f >= 0 && f < static_cast<std::int64_t>(files_.size()) && files_[f].info.station == station; f += direction) {
        if (files_[f].problem) continue;
        const std::vector<AdapterRecord>& other = records_of(static_cast<std::uint32_t>(f));
        if (!other.empty()) return direction < 0 ? &other.back() : &other.front();
    }
    return nullptr;
}

void SerialLookup::take(const AdapterRecord& record) {
    const Place place{record.file, record.old_serial_line};
    if (!runs_.emplace(place, FoundRun{record}).second) return;
    if (!record.new_serial.empty()) by_new_serial_[serial_key(record.new_serial)].push_back(place);
    by_old_serial_[serial_key(record.old_serial)].push_back(place);
}

// A station's serial number no run found gives may have been written by a
// failed run of another station in the same seconds: the failed runs of
// each other station's log of that time (and the one before), with the run
// after each (its write may be read there) and what they read.
void SerialLookup::take_failed_runs_of_other_stations(const AdapterRecord& reader, std::uint32_t count,
                                                      std::set<std::string>& next) {
    if (!windows_read_.insert(count).second) return;
    auto follow = [&](const std::string& serial) {
        if (station_form(serial) && searched_.count(serial_key(serial)) == 0) next.insert(serial_key(serial));
    };
    const std::vector<std::uint32_t> window =
        other_stations_files(files_[reader.file].info.station, std::int64_t{count}, std::int64_t{count});
    for (const std::uint32_t f : window) {
        const std::vector<AdapterRecord> records = records_of(f);
        for (const AdapterRecord& r : records) {
            if (!r.new_serial.empty()) continue;
            take(r);
            follow(r.old_serial);
            if (const AdapterRecord* after = neighbour(r, +1)) {
                const AdapterRecord copy = *after;
                take(copy);
                follow(copy.old_serial);
            }
        }
    }
}

// The files of the other stations whose time overlaps FROM..TO (counts),
// each with the station's file before it (its last failed runs end there).
std::vector<std::uint32_t> SerialLookup::other_stations_files(std::size_t station, std::int64_t from,
                                                              std::int64_t to) const {
    std::vector<std::uint32_t> window;
    for (std::uint32_t f = 0; f < files_.size(); ++f) {
        if (files_[f].info.station == station) continue;
        const auto init = init_count(files_[f]);
        if (!init || *init > to) continue;
        const bool same_station_next = f + 1 < files_.size() && files_[f + 1].info.station == files_[f].info.station;
        const auto later = same_station_next ? init_count(files_[f + 1]) : std::nullopt;
        // Over before FROM; a next INIT earlier than this one's is after a clock set back, no end.
        if (later && *later >= *init && *later <= from) continue;
        if (f > 0 && files_[f - 1].info.station == files_[f].info.station &&
            (window.empty() || window.back() != f - 1))
            window.push_back(f - 1);
        window.push_back(f);
    }
    return window;
}

// A failed run whose write no run of its station read may have been retried
// at another station at once: the runs there that read a serial number of
// the station's form of that time.
void SerialLookup::take_retries_at_other_stations(const AdapterRecord& failed, std::set<std::string>& next) {
    if (!retries_read_.insert(failed.file).second) return;
    const auto from = init_count(files_[failed.file]);
    if (!from) return;
    std::int64_t to = *from + kRetryElsewhereSeconds;
    const std::size_t station = files_[failed.file].info.station;
    if (failed.file + 1 < files_.size() && files_[failed.file + 1].info.station == station)
        if (const auto later = init_count(files_[failed.file + 1])) to = std::max(*later, *from) + kRetryElsewhereSeconds;
    for (const std::uint32_t f : other_stations_files(station, *from, to)) {
        const std::vector<AdapterRecord> records = records_of(f);
        for (const AdapterRecord& r : records) {
            const auto count = count_from_serial_number(r.old_serial);
            if (!count || *count < *from || *count > to) continue;
            if (searched_.count(serial_key(r.old_serial)) == 0) next.insert(serial_key(r.old_serial));
        }
    }
}

// The serial numbers next to be searched for: for each one searched now, the
// old serial number of the run that gave it (when of the station's form: a
// factory's has no earlier run), the new one of each run that read it, and
// around a run that wrote none the write that may have landed.
std::set<std::string> SerialLookup::links_of(const std::set<std::string>& searched_now) {
    std::set<std::string> next;
    auto follow = [&](const std::string& serial) {
        if (!serial.empty() && searched_.count(serial_key(serial)) == 0) next.insert(serial_key(serial));
    };
    for (const std::string& serial : searched_now) {
        std::vector<Place> givers;
        if (const auto gave = by_new_serial_.find(serial); gave != by_new_serial_.end())
            for (const Place& place : gave->second) {
                givers.push_back(place);
                const AdapterRecord& record = runs_.at(place).record;
                if (station_form(record.old_serial)) follow(record.old_serial);
            }
        std::vector<AdapterRecord> read_it;
        if (const auto read = by_old_serial_.find(serial); read != by_old_serial_.end()) {
            std::vector<Place> places = read->second;  // take() below may add to it
            std::sort(places.begin(), places.end());  // in the reading order
            for (const Place& place : places) read_it.push_back(runs_.at(place).record);
        }
        for (const AdapterRecord& record : read_it) {
            follow(record.new_serial);
            if (record.new_serial.empty()) {
                // A retry after this failed run reads its write as the old serial number.
                const AdapterRecord* after = neighbour(record, +1);
                if (after && station_form(after->old_serial)) {
                    follow(after->old_serial);
                } else {
                    take_retries_at_other_stations(record, next);
                }
            }
            const auto count = count_from_serial_number(record.old_serial);
            if (!count) continue;
            // Written by the station's run before, if that one failed (even where a
            // later run gave it again: a retry in the same second gives the number it read).
            const AdapterRecord* before = neighbour(record, -1);
            const bool given = std::any_of(givers.begin(), givers.end(), [&](const Place& p) {
                return p != Place{record.file, record.old_serial_line};
            });
            if (before && before->new_serial.empty()) {
                const AdapterRecord copy = *before;
                take(copy);
                if (station_form(copy.old_serial)) follow(copy.old_serial);
            } else if (!given) {
                take_failed_runs_of_other_stations(record, *count, next);
            }
        }
    }
    return next;
}

void SerialLookup::find(const std::vector<std::string>& serials) {
    std::set<std::string> frontier;
    for (const std::string& serial : serials) frontier.insert(serial_key(serial));
    while (!frontier.empty()) {
        SerialScan scan({frontier.begin(), frontier.end()});
        for (std::uint32_t f = 0; f < files_.size(); ++f) {
            if (files_[f].problem) continue;
            // Scanned as far as first seen; whether it is still the file first
            // seen is asked where its records are read.
            OpenLogFile opened(open_log_for_reading(files_[f].path));
            if (!opened) {
                if (searched_.empty()) unread_.emplace_back(f, std::string("cannot be opened: ") + std::strerror(errno));
                continue;
            }
            if (!scan.found_in(opened.get(), files_[f].seen.reading_limit())) continue;
            for (const AdapterRecord& record : records_of(f))
                if (frontier.count(serial_key(record.old_serial)) > 0 || frontier.count(serial_key(record.new_serial)) > 0)
                    take(record);
        }
        searched_.insert(frontier.begin(), frontier.end());
        frontier = links_of(frontier);
    }
    settle();
}

// Hands the account the runs found and the station's run before each,
// with what their stations' other runs say about them: each file read is
// fed to the same tracker as the summary's, after its station's file before.
void SerialLookup::settle() {
    std::set<std::uint32_t> touched;
    for (const auto& [place, run] : runs_) touched.insert(place.first);
    for (const LookupFile& file : files_) account_.add_file(file.info.station, init_count(file));
    RunTracker tracker(files_.empty() ? 0 : files_.back().info.station + 1, true,
                       [&](AccountRun&& run, const std::optional<RunTracker::Next>& next) {
                           // The runs found, and the station's run before each.
                           if (runs_.count({run.place.file, run.place.line}) > 0 ||
                               (next && runs_.count({next->place.file, next->place.line}) > 0))
                               account_.add(std::move(run));
                       });
    auto same_station = [&](std::uint32_t a, std::uint32_t b) { return files_[a].info.station == files_[b].info.station; };
    auto feed = [&](std::uint32_t f) {
        tracker.begin_file(files_[f].info.station, init_count(files_[f]));
        const std::vector<AdapterRecord>& records = records_of(f);
        for (const AdapterRecord& r : records) tracker.add(files_[f].info.station, r);
    };
    // After the last file fed of a station: the next one's INIT ends its failed runs' time.
    auto close = [&](std::uint32_t f) {
        if (f + 1 < files_.size() && same_station(f, f + 1))
            tracker.begin_file(files_[f].info.station, init_count(files_[f + 1]));
        tracker.break_station(files_[f].info.station);
    };
    std::optional<std::uint32_t> fed_to;
    for (const std::uint32_t f : touched) {
        // The station's file before that holds a run, when this file's first
        // run was found: its last run is that one's previous.
        std::uint32_t from = f;
        const std::vector<AdapterRecord>& records = records_of(f);
        const bool first_found = !records.empty() && runs_.count({f, records.front().old_serial_line}) > 0;
        for (std::uint32_t p = f; first_found && p > 0 && same_station(p - 1, f);) {
            --p;
            from = p;
            if (!records_of(p).empty()) break;
        }
        if (fed_to && same_station(*fed_to, f) && from <= *fed_to + 1) {
            from = *fed_to + 1;
        } else if (fed_to) {
            close(*fed_to);
        }
        for (std::uint32_t g = from; g <= f; ++g) feed(g);
        fed_to = f;
    }
    if (fed_to) close(*fed_to);
    tracker.finish();
    for (const auto& [place, run] : runs_)
        if (!run.record.new_serial.empty())
            uses_.push_back(SerialUse{run.record.count, run.record.file, run.record.new_serial_line});
    std::sort(uses_.begin(), uses_.end(), [](const SerialUse& a, const SerialUse& b) {
        return a.count != b.count ? a.count < b.count : place_key(a) < place_key(b);
    });
    account_.resolve(uses_);
}
