// The runs of a line that name some serial numbers, and the runs their
// adapters went through before and after: found by byte scans of all logs
// for the serial numbers asked for, then for each one the runs found name
// (the old serial number before, the new one after), reading the records of
// only the files that hold them. Which of them were one adapter the adapter
// account decides, handed these runs and their stations' runs before them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "book/adapter_account.h"
#include "reading/first_look.h"
#include "reading/records_model.h"

struct LookupFile {
    std::filesystem::path path;
    LogFileInfo info;
    std::string station;            // its name as shown
    const char* problem = nullptr;  // listed, not readable
    SeenFile seen;                  // the run's first look: every reading stops at its length
};

struct FoundRun {
    AdapterRecord record;
};

// A serial number as it is matched: in any letter case.
std::string serial_key(const std::string& serial);

class SerialLookup {
public:
    // FILES: every station's logs, each station's in the order written.
    explicit SerialLookup(std::vector<LookupFile> files);

    // SERIALS as the log would hold them (escaped); matched in any letter case.
    void find(const std::vector<std::string>& serials);

    const std::vector<LookupFile>& files() const { return files_; }
    // By file and line of "Old SN": the reading order.
    const std::map<std::pair<std::uint32_t, std::uint32_t>, FoundRun>& runs() const { return runs_; }
    const AdapterAccount& account() const { return account_; }
    // Files that could not be read, with why.
    const std::vector<std::pair<std::uint32_t, std::string>>& unread() const { return unread_; }

private:
    const std::vector<AdapterRecord>& records_of(std::uint32_t file);
    // The station's run before or after (DIRECTION -1, +1) this one, across its log files.
    const AdapterRecord* neighbour(const AdapterRecord& record, int direction);
    void take(const AdapterRecord& record);
    std::set<std::string> links_of(const std::set<std::string>& searched_now);
    void take_failed_runs_of_other_stations(const AdapterRecord& reader, std::uint32_t count,
                                            std::set<std::string>& next);
    void take_retries_at_other_stations(const AdapterRecord& failed, std::set<std::string>& next);
    std::vector<std::uint32_t> other_stations_files(std::size_t station, std::int64_t from, std::int64_t to) const;
    void settle();

    std::vector<LookupFile> files_;
    // The records of the few files read last: a chain's neighbours are in the
    // same or the next file, and a batch of thousands touches most of a
    // year's files, whose records all kept would outgrow a 32-bit program.
    std::list<std::pair<std::uint32_t, std::vector<AdapterRecord>>> parsed_;  // the last read first
    using Place = std::pair<std::uint32_t, std::uint32_t>;  // file, line of "Old SN"
    std::map<Place, FoundRun> runs_;
    // The runs found, by their new and by their old serial number (as
    // serial_key gives it): a returned batch asks for thousands, and each is
    // looked up, not searched for.
    std::unordered_map<std::string, std::vector<Place>> by_new_serial_, by_old_serial_;
    std::set<std::string> searched_;
    std::set<std::uint32_t> windows_read_;  // counts whose other stations' failed runs were taken
    std::set<std::uint32_t> retries_read_;  // files whose failed runs' retries elsewhere were taken
    std::vector<std::pair<std::uint32_t, std::string>> unread_;
    std::vector<SerialUse> uses_;  // of the runs found, for the account
    AdapterAccount account_;
};
