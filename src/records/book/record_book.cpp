#include "book/record_book.h"

#include <algorithm>

#include "book/parallel_sort.h"
#include "seconds_count.h"
#include "stations/shown_name.h"

namespace {

// The shortest record with a new serial number: "Old SN: " and one byte,
// "New SN: " and eleven, each with CR LF.
constexpr std::uint64_t kShortestRecordBytes = 10 + 21;
// The room set aside at most before reading: a size is what the file system
// says (a sparse file of 64 GB holds nothing), and past this the list grows
// with the records actually read. A year of a line of ten stations fits.
constexpr std::uint64_t kMostUsesExpected = std::uint64_t{1} << 24;

std::uint64_t use_key(const SerialUse& use) { return (std::uint64_t{use.file} << 32) | use.line; }

}  // namespace

RecordBook::RecordBook(std::vector<std::string> station_names, std::vector<std::string> station_folders)
    : last_use_(station_names.size()),
      // The account needs the runs that read a station's serial number, the
      // station's run before each, and the failed runs: not the millions of others.
      tracker_(station_names.size(), false,
               [this](AccountRun&& run, const std::optional<RunTracker::Next>& next) {
                   switch (account_use(run, next)) {
                   case AccountUse::Run: account_.add(std::move(run)); break;
                   case AccountUse::PossibleWriter: account_.add_failed(run); break;
                   case AccountUse::None: break;
                   }
               },
               [this](const RunPlace& failed) { account_.wrote_nothing_at(failed); }),
      made_at_(platform::local_now()) {
    for (std::size_t s = 0; s < station_names.size(); ++s)
        stations_.push_back(StationTotals{shown_name(station_names[s]), 0, 0, 0, 0,
                                          s < station_folders.size() ? shown_name(station_folders[s]) : ""});
}

std::uint32_t RecordBook::add_file(LogFileInfo file) {
    file.shown_path = shown_name(file.shown_path);
    file.name = shown_name(file.name);
    ++stations_[file.station].files;
    const auto init = file.init_time ? std::optional<std::int64_t>(seconds_count(*file.init_time)) : std::nullopt;
    account_.add_file(file.station, init, stations_[file.station].name + '\n' + file.name);
    tracker_.begin_file(file.station, init);
    files_.push_back(std::move(file));
    unreadable_in_file_.push_back(0);
    return static_cast<std::uint32_t>(files_.size() - 1);
}

void RecordBook::expect_log_bytes(std::uint64_t bytes) {
    uses_.reserve(uses_.size() + static_cast<std::size_t>(std::min(bytes / kShortestRecordBytes, kMostUsesExpected)));
}

void RecordBook::add_record(const AdapterRecord& record) {
    const std::size_t station = files_[record.file].station;
    StationTotals& totals = stations_[station];
    tracker_.add(station, record);
    if (record.new_serial.empty()) {
        ++totals.without_new;
        return;
    }
    ++totals.programmed;
    account_.note_given(station, record.count);
    const SerialUse use{record.count, record.file, record.new_serial_line};
    uses_.push_back(use);
    std::optional<SerialUse>& last = last_use_[station];
    if (last && use.count < last->count) set_backs_.push_back(ClockSetBack{*last, use});
    last = use;
    std::vector<std::uint32_t>& hour = per_hour_[record.count / 3600];
    hour.resize(stations_.size());
    ++hour[station];
}

void RecordBook::add_unreadable(std::uint32_t file, std::uint32_t line, std::string reason) {
    if (line > 0 && !unreadable_.empty()) {
        UnreadableLine& last = unreadable_.back();
        if (last.file == file && last.line > 0 && last.last_line + 1 == line && last.reason == reason) {
            last.last_line = line;
            return;
        }
    }
    if (unreadable_in_file_[file]++ >= kUnreadableListedPerFile) {
        ++unlisted_unreadable_;
        return;
    }
    unreadable_.push_back(UnreadableLine{file, line, line, std::move(reason)});
}

void RecordBook::finish() {
    // Files are numbered in reading order, so the uses of one number stay in
    // the order they were read (and the sort needs no second buffer).
    parallel_sort(uses_.begin(), uses_.end(), [](const SerialUse& a, const SerialUse& b) {
        if (a.count != b.count) return a.count < b.count;
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    tracker_.finish();
    account_.resolve(uses_);
    for (std::size_t i = 0; i < uses_.size();) {
        std::size_t j = i + 1;
        while (j < uses_.size() && uses_[j].count == uses_[i].count) ++j;
        if (j - i > 1 && account_.adapters_among(&uses_[i], j - i) > 1) duplicates_.emplace_back(i, j - i);
        i = j;
    }
    duplicate_serials_ = duplicates_.size();
    for (std::size_t s = 0; s < stations_.size(); ++s) stations_[s].programmed_again = account_.programmed_again(s);
}

FindingCounts RecordBook::finding_counts() const {
    FindingCounts counts;
    counts[Finding::DuplicateSerials] = duplicate_serials_;
    counts[Finding::SetBacks] = set_backs_.size();
    counts[Finding::UnknownOldSerials] = account_.unknown_inside_span();
    counts[Finding::UnreadableLines] = unlisted_unreadable_;
    std::uint32_t last_file = 0;
    for (const UnreadableLine& u : unreadable_) {
        if (u.line == 0) {
            ++counts[Finding::WholeFiles];
            continue;
        }
        counts[Finding::UnreadableLines] += u.last_line - u.line + 1;
        if (counts.files_with_unreadable_lines == 0 || u.file != last_file) ++counts.files_with_unreadable_lines;
        last_file = u.file;
    }
    return counts;
}

std::vector<SerialUse> RecordBook::uses_in_findings() const {
    std::vector<SerialUse> uses;
    for_each_duplicate([&](const SerialUse* group, std::size_t n) {
        const std::size_t room = kOldSerialsReadBack - uses.size();
        uses.insert(uses.end(), group, group + std::min(n, room));
    });
    for (const ClockSetBack& s : set_backs_) {
        if (kOldSerialsReadBack - uses.size() < 2) break;
        uses.push_back(s.previous);
        uses.push_back(s.earlier);
    }
    return uses;
}

void RecordBook::set_old_serial(const SerialUse& use, std::string old_serial) {
    old_serials_[use_key(use)] = std::move(old_serial);
}

const std::string* RecordBook::old_serial(const SerialUse& use) const {
    const auto found = old_serials_.find(use_key(use));
    return found == old_serials_.end() ? nullptr : &found->second;
}
