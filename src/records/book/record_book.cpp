#include "book/record_book.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

std::optional<std::int64_t> init_count_of(const LogFileInfo& file) {
    if (!file.init_time) return std::nullopt;
    return seconds_count(*file.init_time);
}

}  // namespace

RecordBook::RecordBook(std::vector<std::string> station_names, std::vector<std::string> station_folders)
    : made_at_(platform::local_now()) {
    const StationPart::Shared shared{&unreadable_in_file_, &uses_, &uses_lock_};
    for (std::size_t s = 0; s < station_names.size(); ++s) {
        stations_.push_back(StationTotals{shown_name(station_names[s]), 0, 0, 0, 0,
                                          s < station_folders.size() ? shown_name(station_folders[s]) : ""});
        parts_.push_back(std::make_unique<StationPart>(s, station_names.size(), shared));
    }
}

std::uint32_t RecordBook::list_file(LogFileInfo file) {
    file.shown_path = shown_name(file.shown_path);
    file.name = shown_name(file.name);
    ++stations_[file.station].files;
    account_.add_file(file.station, init_count_of(file), stations_[file.station].name + '\n' + file.name);
    files_.push_back(std::move(file));
    unreadable_in_file_.push_back(0);
    return static_cast<std::uint32_t>(files_.size() - 1);
}

void RecordBook::begin_file(std::uint32_t file) {
    part(files_[file].station).begin_file(init_count_of(files_[file]));
}

std::uint32_t RecordBook::add_file(LogFileInfo file) {
    const std::uint32_t index = list_file(std::move(file));
    begin_file(index);
    return index;
}

void RecordBook::expect_log_bytes(std::uint64_t bytes) {
    // 3100 bytes make room for 100 uses; 64 GB would ask for some two billion and gets 16777216.
    uses_.reserve(uses_.size() + static_cast<std::size_t>(std::min(bytes / kShortestRecordBytes, kMostUsesExpected)));
}

void RecordBook::add_record(const AdapterRecord& record) { part(files_[record.file].station).add_record(record); }

void RecordBook::add_unreadable(std::uint32_t file, std::uint32_t line, std::string reason) {
    if (!parts_.empty()) {
        part(files_[file].station).add_unreadable(file, line, std::move(reason));
        return;
    }
    unreadable_.add(unreadable_in_file_[file], file, line, std::move(reason));
}

// In the stations' order, as when one thread reads them one after another:
// the account is fed what each station's runs gave while its logs were read,
// then each station's last runs, as one tracker over all of them gives them.
void RecordBook::join_parts() {
    for (const auto& p : parts_) p->flush_uses();
    for (const auto& p : parts_) p->feed(account_);
    for (const auto& p : parts_) {
        p->finish_tracker();
        p->feed(account_);
    }
    const std::size_t n = stations_.size();
    for (std::size_t s = 0; s < n; ++s) {
        StationPart& p = *parts_[s];
        stations_[s].programmed = p.programmed;
        stations_[s].without_new = p.without_new;
        if (p.first_given) account_.note_given(s, *p.first_given), account_.note_given(s, *p.last_given);
        set_backs_.insert(set_backs_.end(), p.set_backs.begin(), p.set_backs.end());
        for (const auto& [hour, adapters] : p.per_hour) {
            std::vector<std::uint32_t>& counts = per_hour_[hour];
            counts.resize(n);
            counts[s] += adapters;
        }
        std::move(p.unreadable.listed.begin(), p.unreadable.listed.end(), std::back_inserter(unreadable_.listed));
        unreadable_.unlisted += p.unreadable.unlisted;
    }
    parts_.clear();
}

void RecordBook::finish() {
    join_parts();
    // Files are numbered in reading order, so the uses of one number stay in
    // the order they were read (and the sort needs no second buffer).
    parallel_sort(uses_.begin(), uses_.end(), [](const SerialUse& a, const SerialUse& b) {
        if (a.count != b.count) return a.count < b.count;
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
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

void RecordBook::add_listed_finding(Finding kind, ListedFinding finding) {
    const auto k = static_cast<std::size_t>(kind);
    ++listed_count_[k];
    if (listed_[k].size() < kListedFindingsKept) listed_[k].push_back(std::move(finding));
}

FindingCounts RecordBook::finding_counts() const {
    FindingCounts counts;
    counts.of = listed_count_;
    counts[Finding::DuplicateSerials] = duplicate_serials_;
    counts[Finding::SetBacks] = set_backs_.size();
    counts[Finding::UnknownOldSerials] = account_.unknown_inside_span();
    counts[Finding::UnreadableLines] = unreadable_.unlisted;
    std::uint32_t last_file = 0;
    for (const UnreadableLine& u : unreadable_.listed) {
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
        // The list does not grow past the limit, so this cannot wrap below zero; a group too large
        // for the room is cut short.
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
