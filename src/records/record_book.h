// Everything the report needs, gathered while the logs stream past: the
// totals, the adapters per hour, every new serial number where it was
// written, clock set-backs and unreadable lines.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records_model.h"

struct StationTotals {
    std::string name;
    std::uint64_t programmed = 0;   // records with a new serial number
    std::uint64_t without_new = 0;  // runs that wrote none
    std::uint32_t files = 0;
};

// Unreadable lines kept per file: a file of garbage must not fill the report
// or the memory; the rest are counted and said to be there.
inline constexpr std::uint32_t kUnreadableListedPerFile = 100;

class RecordBook {
public:
    explicit RecordBook(std::vector<std::string> station_names);

    std::uint32_t add_file(LogFileInfo file);  // in the order of names per station
    void add_record(const AdapterRecord& record);
    void add_unreadable(std::uint32_t file, std::uint32_t line, std::string reason);
    // Room for as many serial numbers as the bytes of the logs can hold.
    void expect_log_bytes(std::uint64_t bytes);

    // Sorts the serial numbers; call once, after the last record.
    void finish();

    const std::vector<StationTotals>& stations() const { return stations_; }
    const std::vector<LogFileInfo>& files() const { return files_; }
    // Local hours since 1970 -> adapters programmed per station in that hour.
    const std::map<std::int64_t, std::vector<std::uint32_t>>& per_hour() const { return per_hour_; }
    const std::vector<ClockSetBack>& set_backs() const { return set_backs_; }
    const std::vector<UnreadableLine>& unreadable() const { return unreadable_; }
    std::uint64_t unlisted_unreadable() const { return unlisted_unreadable_; }

    // Every group of uses of one serial number that was given more than once,
    // in the order of the numbers; uses in the order they were read.
    template <typename Visit>
    void for_each_duplicate(Visit visit) const {
        for (std::size_t i = 0; i < uses_.size();) {
            std::size_t j = i + 1;
            while (j < uses_.size() && uses_[j].count == uses_[i].count) ++j;
            if (j - i > 1) visit(&uses_[i], j - i);
            i = j;
        }
    }
    std::uint64_t duplicate_serials() const { return duplicate_serials_; }
    bool has_findings() const {
        return duplicate_serials_ > 0 || !set_backs_.empty() || !unreadable_.empty() || unlisted_unreadable_ > 0;
    }

private:
    std::vector<StationTotals> stations_;
    std::vector<LogFileInfo> files_;
    std::vector<std::uint32_t> unreadable_in_file_;
    std::vector<SerialUse> uses_;
    std::vector<std::optional<SerialUse>> last_use_;  // per station
    std::map<std::int64_t, std::vector<std::uint32_t>> per_hour_;
    std::vector<ClockSetBack> set_backs_;
    std::vector<UnreadableLine> unreadable_;
    std::uint64_t unlisted_unreadable_ = 0;
    std::uint64_t duplicate_serials_ = 0;
};
