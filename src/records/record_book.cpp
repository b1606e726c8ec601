#include "record_book.h"

#include <algorithm>

#include "shown_name.h"

namespace {

// The shortest record with a new serial number: "Old SN: " and one byte,
// "New SN: " and eleven, each with CR LF.
constexpr std::uint64_t kShortestRecordBytes = 10 + 21;

}  // namespace

RecordBook::RecordBook(std::vector<std::string> station_names) : last_use_(station_names.size()) {
    for (const auto& name : station_names) stations_.push_back(StationTotals{shown_name(name), 0, 0, 0});
}

std::uint32_t RecordBook::add_file(LogFileInfo file) {
    file.shown_path = shown_name(file.shown_path);
    file.name = shown_name(file.name);
    ++stations_[file.station].files;
    files_.push_back(std::move(file));
    unreadable_in_file_.push_back(0);
    return static_cast<std::uint32_t>(files_.size() - 1);
}

void RecordBook::expect_log_bytes(std::uint64_t bytes) { uses_.reserve(uses_.size() + bytes / kShortestRecordBytes); }

void RecordBook::add_record(const AdapterRecord& record) {
    const std::size_t station = files_[record.file].station;
    StationTotals& totals = stations_[station];
    if (record.new_serial.empty()) {
        ++totals.without_new;
        return;
    }
    ++totals.programmed;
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
    if (unreadable_in_file_[file]++ >= kUnreadableListedPerFile) {
        ++unlisted_unreadable_;
        return;
    }
    unreadable_.push_back(UnreadableLine{file, line, std::move(reason)});
}

void RecordBook::finish() {
    // Files are numbered in reading order, so the uses of one number stay in
    // the order they were read (and std::sort needs no second buffer).
    std::sort(uses_.begin(), uses_.end(), [](const SerialUse& a, const SerialUse& b) {
        if (a.count != b.count) return a.count < b.count;
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for_each_duplicate([this](const SerialUse*, std::size_t) { ++duplicate_serials_; });
}
