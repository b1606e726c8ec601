// A lookup is the account's answer: every log is read (one station a
// thread) into the same adapter account the summary builds, fed the same
// way, so a serial number alone, in a batch and in the summary's CSV gets
// one answer. Beside it the runs that name the serial numbers asked for are
// kept, and the runs the chains pass through are read back from their files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    void take(const AdapterRecord& record);
    void read_all(const std::vector<std::string>& keys);
    void read_uses(const std::unordered_set<std::uint32_t>& wanted);
    void read_back(const std::vector<SerialSource>& missing);
    void complete_chains(const std::vector<std::string>& keys);

    std::vector<LookupFile> files_;
    // The records of the few files read last, for the runs read back.
    std::list<std::pair<std::uint32_t, std::vector<AdapterRecord>>> parsed_;  // the last read first
    using Place = std::pair<std::uint32_t, std::uint32_t>;  // file, line of "Old SN"
    std::map<Place, FoundRun> runs_;
    std::vector<std::pair<std::uint32_t, std::string>> unread_;
    std::vector<SerialUse> uses_;  // of the numbers the account needs
    AdapterAccount account_;
};
