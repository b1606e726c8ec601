#include "serial_lookup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "line_reader.h"
#include "log_file_parser.h"
#include "seconds_count.h"
#include "serial_scan.h"

namespace {

constexpr std::size_t kFilesKept = 4;

bool station_form(const std::string& serial) { return count_from_serial_number(serial).has_value(); }

}  // namespace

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
    OpenLogFile opened(open_log_for_reading(files_[file].path));
    if (opened) {
        const ParseTarget target{[&](const AdapterRecord& record) { records.push_back(record); },
                                 [](std::uint32_t, const std::string&) {}};
        (void)parse_log_file(opened.get(), file, target);  // what was read before an error still counts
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
    if (!runs_.emplace(place, FoundRun{record, std::nullopt}).second) return;
    if (!record.new_serial.empty()) by_new_serial_[record.new_serial].push_back(place);
    by_old_serial_[record.old_serial].push_back(place);
}

// The serial numbers next to be searched for: for each one searched now, the
// old serial number of the run that gave it (when of the station's form: a
// factory's has no earlier run), the new one of each run that read it, and
// around a run that wrote none the write that may have landed.
std::set<std::string> SerialLookup::links_of(const std::set<std::string>& searched_now) {
    std::set<std::string> next;
    auto follow = [&](const std::string& serial) {
        if (!serial.empty() && searched_.count(serial) == 0) next.insert(serial);
    };
    for (const std::string& serial : searched_now) {
        bool given = false;
        if (const auto gave = by_new_serial_.find(serial); gave != by_new_serial_.end())
            for (const Place& place : gave->second) {
                given = true;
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
                if (after && station_form(after->old_serial)) follow(after->old_serial);
            }
            if (given || !station_form(serial)) continue;
            // No log gives it: written by the station's run before, if that one failed.
            const AdapterRecord* before = neighbour(record, -1);
            if (before && before->new_serial.empty()) {
                take(*before);
                runs_[{before->file, before->old_serial_line}].written = serial;
                if (station_form(before->old_serial)) follow(before->old_serial);
            }
        }
    }
    return next;
}

void SerialLookup::find(const std::vector<std::string>& serials) {
    std::set<std::string> frontier(serials.begin(), serials.end());
    while (!frontier.empty()) {
        SerialScan scan({frontier.begin(), frontier.end()});
        for (std::uint32_t f = 0; f < files_.size(); ++f) {
            if (files_[f].problem) continue;
            OpenLogFile opened(open_log_for_reading(files_[f].path));
            if (!opened) {
                if (searched_.empty()) unread_.emplace_back(f, std::string("cannot be opened: ") + std::strerror(errno));
                continue;
            }
            if (!scan.found_in(opened.get())) continue;
            for (const AdapterRecord& record : records_of(f))
                if (frontier.count(record.old_serial) > 0 || frontier.count(record.new_serial) > 0) take(record);
        }
        searched_.insert(frontier.begin(), frontier.end());
        frontier = links_of(frontier);
    }
}
