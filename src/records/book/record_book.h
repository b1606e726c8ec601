// Everything the report needs, gathered while the logs stream past: the
// totals, the adapters per hour, every new serial number where it was
// written, clock set-backs and unreadable lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform.h"
#include "reading/records_model.h"
#include "book/adapter_account.h"
#include "book/finding_kinds.h"
#include "book/station_part.h"

struct StationTotals {
    std::string name;
    std::uint64_t programmed = 0;   // records with a new serial number
    std::uint64_t programmed_again = 0;  // of them, on an adapter an earlier run gave its serial number
    std::uint64_t without_new = 0;  // runs that wrote none
    std::uint32_t files = 0;
    std::string folder;             // its logs folder as read
};

// A finding of a kind that has no section of its own in the reports: they
// list it as given here, at its place, in the words of `what`.
struct ListedFinding {
    RunPlace at;       // the file and the line it is at
    std::string what;  // "41 s", said after the place
};
// Of each such kind, the first ones kept to be listed; the rest are counted.
inline constexpr std::size_t kListedFindingsKept = 10000;

class RecordBook {
public:
    // Names and folders as the file system gave them; the book keeps them as
    // shown. The report's time is when the book is made, local time.
    explicit RecordBook(std::vector<std::string> station_names, std::vector<std::string> station_folders = {});

    std::uint32_t add_file(LogFileInfo file);  // in the order written per station
    void add_record(const AdapterRecord& record);
    // A line right after one of the same reason extends its run.
    void add_unreadable(std::uint32_t file, std::uint32_t line, std::string reason);
    // The same on threads, a station each: every file listed first (in the
    // order written per station), then each station's read into its part
    // (begin_file as each file is read; add_file is list_file and that).
    std::uint32_t list_file(LogFileInfo file);
    StationPart& part(std::size_t station) { return *parts_[station]; }
    // Its station's part begins the file listed (safe beside other stations' parts).
    void begin_file(std::uint32_t file);
    // Room for as many serial numbers as the bytes of the logs can hold, up
    // to a bound: the sizes are not yet read.
    void expect_log_bytes(std::uint64_t bytes);

    // Joins the stations' parts, sorts the serial numbers and links the runs;
    // call once, after the last record.
    void finish();
    // Which runs were one adapter: programmed again, written in a failed
    // run, old serial numbers no log gives.
    const AdapterAccount& account() const { return account_; }

    const std::vector<StationTotals>& stations() const { return stations_; }
    const std::vector<LogFileInfo>& files() const { return files_; }
    // Local hours since 1970 -> adapters programmed per station in that hour.
    const std::map<std::int64_t, std::vector<std::uint32_t>>& per_hour() const { return per_hour_; }
    const std::vector<ClockSetBack>& set_backs() const { return set_backs_; }
    const std::vector<UnreadableLine>& unreadable() const { return unreadable_.listed; }
    std::uint64_t unlisted_unreadable() const { return unreadable_.unlisted; }
    const platform::LocalTime& made_at() const { return made_at_; }

    // Every group of uses of one serial number that was given to more than
    // one adapter (not one adapter again, as when its station's clock went
    // back), in the order of the numbers; uses in the order they were read.
    template <typename Visit>
    void for_each_duplicate(Visit visit) const {
        for (const auto& [first, n] : duplicates_) visit(&uses_[first], n);
    }
    // How many adapters got the group's serial number.
    std::size_t adapters_given(const SerialUse* uses, std::size_t n) const { return account_.adapters_among(uses, n); }
    std::uint64_t duplicate_serials() const { return duplicate_serials_; }
    // A finding of a kind without a section of its own in the reports
    // (kFindingKinds): counted, and listed as given, up to kListedFindingsKept.
    void add_listed_finding(Finding kind, ListedFinding finding);
    const std::vector<ListedFinding>& listed_findings(Finding kind) const {
        return listed_[static_cast<std::size_t>(kind)];
    }
    FindingCounts finding_counts() const;
    bool has_findings() const { return finding_counts().any(); }

    // The old serial numbers of the records that findings name are not kept
    // while the logs stream past (millions of them); they are read again
    // afterwards (read_back_old_serials) and set here. At most the first
    // kOldSerialsReadBack uses, in the order the report lists them: logs
    // copied whole into a second folder would make every record a finding.
    static constexpr std::size_t kOldSerialsReadBack = 100000;
    std::vector<SerialUse> uses_in_findings() const;
    void set_old_serial(const SerialUse& use, std::string old_serial);
    // Null when it was not read back.
    const std::string* old_serial(const SerialUse& use) const;

private:
    void join_parts();

    std::vector<StationTotals> stations_;
    std::vector<LogFileInfo> files_;
    std::vector<std::uint32_t> unreadable_in_file_;
    std::vector<SerialUse> uses_;
    std::mutex uses_lock_;  // the stations' parts add to uses_ side by side
    std::vector<std::unique_ptr<StationPart>> parts_;  // till finish
    std::map<std::int64_t, std::vector<std::uint32_t>> per_hour_;
    std::vector<ClockSetBack> set_backs_;
    UnreadableLines unreadable_;  // of the stations' parts, joined at finish; then the CSV's
    std::uint64_t duplicate_serials_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> duplicates_;  // first use, how many
    std::array<std::vector<ListedFinding>, kFindingKindCount> listed_;
    std::array<std::uint64_t, kFindingKindCount> listed_count_{};
    std::unordered_map<std::uint64_t, std::string> old_serials_;  // by file and line of the use
    AdapterAccount account_;
    platform::LocalTime made_at_;
};
