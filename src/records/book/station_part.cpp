/*
 * Sorts one station's records into totals, gaps in its clock and the runs the account will need.
 * Each record goes to the tracker, which calls back into this object with runs; account_use
 * decides whether a run is kept whole, kept as a possible writer or dropped. New serial numbers
 * leave in batches for a list shared under a lock, while the other results wait here until feed
 * hands the runs over.
 */
#include "book/station_part.h"

#include <utility>

namespace {

// Uses are handed to the line's list in batches: a lock per record would
// make the stations wait on each other.
constexpr std::size_t kUsesBatch = 8192;

}  // namespace

void UnreadableLines::add(std::uint32_t& in_file, std::uint32_t file, std::uint32_t line, std::string reason) {
    if (line > 0 && !listed.empty()) {
        UnreadableLine& last = listed.back();
        if (last.file == file && last.line > 0 && last.last_line + 1 == line && last.reason == reason) {
            last.last_line = line;
            return;
        }
    }
    // The count is compared before it is raised: 0 to 99 are listed, and the next one is only
    // counted.
    if (in_file++ >= kUnreadableListedPerFile) {
        ++unlisted;
        return;
    }
    listed.push_back(UnreadableLine{file, line, line, std::move(reason)});
}

StationPart::StationPart(std::size_t station, std::size_t stations, const Shared& shared)
    : station_(station), shared_(shared),
      // The account needs the runs that read a station's serial number, the
      // station's run before each, and the failed runs: not the millions of others.
      tracker_(stations, false,
               [this](AccountRun&& run, const std::optional<RunTracker::Next>& next) {
                   switch (account_use(run, next)) {
                   case AccountUse::Run: runs_.push_back(std::move(run)); break;
                   case AccountUse::PossibleWriter:
                       if (const auto failed = AdapterAccount::possible_writer(run)) possible_writers_.push_back(*failed);
                       break;
                   case AccountUse::None: break;
                   }
               },
               [this](const RunPlace& failed) { wrote_nothing_.push_back(failed); }) {}

void StationPart::begin_file(std::optional<std::int64_t> init_count) {
    tracker_.begin_file(station_, init_count);
}

void StationPart::add_record(const AdapterRecord& record) {
    tracker_.add(station_, record);
    if (record.new_serial.empty()) {
        ++without_new;
        return;
    }
    ++programmed;
    first_given = std::min(first_given.value_or(record.count), record.count);
    last_given = std::max(last_given.value_or(record.count), record.count);
    const SerialUse use{record.count, record.file, record.new_serial_line};
    uses_.push_back(use);
    if (uses_.size() >= kUsesBatch) flush_uses();
    // Each use is compared with the one just before it, not with the highest so far: counts 100,
    // 40, 50 give one set back, 100 to 40. Equal counts give none.
    if (last_use_ && use.count < last_use_->count) set_backs.push_back(ClockSetBack{*last_use_, use});
    last_use_ = use;
    // Runs follow each other within the hour: the map is asked once an hour.
    const std::int64_t hour = record.count / 3600;
    // The pointer survives later insertions because a map's nodes do not move. After a set back,
    // try_emplace finds the earlier hour's entry again and counting goes on there.
    if (!hour_ || hour_->first != hour) hour_ = &*per_hour.try_emplace(hour, 0).first;
    ++hour_->second;
}

void StationPart::add_unreadable(std::uint32_t file, std::uint32_t line, std::string reason) {
    unreadable.add((*shared_.unreadable_in_file)[file], file, line, std::move(reason));
}

void StationPart::flush_uses() {
    if (uses_.empty()) return;
    {
        const std::lock_guard<std::mutex> lock(*shared_.uses_lock);
        shared_.uses->insert(shared_.uses->end(), uses_.begin(), uses_.end());
    }
    // Keeps the capacity for the next batch.
    uses_.clear();
}

// Swapping with empty vectors frees the memory too, and lets a second call hand over only what the
// tracker gave since the first.
void StationPart::feed(AdapterAccount& account) {
    for (AccountRun& run : runs_) account.add(std::move(run));
    for (const AdapterAccount::FailedRun& failed : possible_writers_) account.add_failed(failed);
    for (const RunPlace& failed : wrote_nothing_) account.wrote_nothing_at(failed);
    std::vector<AccountRun>().swap(runs_);
    std::vector<AdapterAccount::FailedRun>().swap(possible_writers_);
    std::vector<RunPlace>().swap(wrote_nothing_);
}
