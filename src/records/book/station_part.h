// One station's share of the record book: its logs read in the order
// written, on a thread of its own, into what the book joins afterwards in
// the stations' order, so that the book is the one that reading the
// stations one after another makes, whatever the threads did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/account_run.h"
#include "book/adapter_account.h"
#include "reading/records_model.h"

// Unreadable lines (or runs of them) kept per file: a file of garbage must
// not fill the report or the memory; the rest are counted and said to be there.
inline constexpr std::uint32_t kUnreadableListedPerFile = 100;

struct UnreadableLines {
    std::vector<UnreadableLine> listed;
    std::uint64_t unlisted = 0;
    // A line right after one of the same reason extends its run. IN_FILE:
    // how many the file has listed so far.
    void add(std::uint32_t& in_file, std::uint32_t file, std::uint32_t line, std::string reason);
};

class StationPart {
public:
    // What the parts of all stations add to: each file's count of listed
    // unreadable lines (a station's files are its own), and the new serial
    // numbers of the whole line (in any order: the book sorts them).
    struct Shared {
        std::vector<std::uint32_t>* unreadable_in_file = nullptr;
        std::vector<SerialUse>* uses = nullptr;
        std::mutex* uses_lock = nullptr;
    };
    StationPart(std::size_t station, std::size_t stations, const Shared& shared);
    // Its tracker gives the runs back to it.
    StationPart(const StationPart&) = delete;
    StationPart& operator=(const StationPart&) = delete;

    // Each of the station's files, in the order written.
    void begin_file(std::optional<std::int64_t> init_count);
    void add_record(const AdapterRecord& record);
    void add_unreadable(std::uint32_t file, std::uint32_t line, std::string reason);

    // Joining, on one thread, every station's part in their order: the
    // uses into the line's, what the tracker gave so far into the account,
    // then (after every station's) its last runs.
    void flush_uses();
    void feed(AdapterAccount& account);
    void finish_tracker() { tracker_.finish(); }

    std::uint64_t programmed = 0;   // records with a new serial number
    std::uint64_t without_new = 0;  // runs that wrote none
    std::optional<std::uint32_t> first_given, last_given;  // the counts: the station's span
    std::vector<ClockSetBack> set_backs;
    std::map<std::int64_t, std::uint32_t> per_hour;  // local hours since 1970 -> adapters programmed
    UnreadableLines unreadable;

private:
    std::size_t station_;
    Shared shared_;
    RunTracker tracker_;
    std::vector<AccountRun> runs_;
    std::vector<AdapterAccount::FailedRun> possible_writers_;
    std::vector<RunPlace> wrote_nothing_;
    std::vector<SerialUse> uses_;  // not yet in the line's
    std::optional<SerialUse> last_use_;
    std::pair<const std::int64_t, std::uint32_t>* hour_ = nullptr;  // of the last run, in per_hour
};
