// A run as the adapter account sees it: where it is, what it read and gave,
// and what its station's other runs say about it (the run before it, and
// the span of seconds a write that landed in it could carry).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "reading/records_model.h"

// A run, named by its "Old SN" line.
struct RunPlace {
    std::uint32_t file = 0;
    std::uint32_t line = 0;
};

inline std::uint64_t place_key(std::uint32_t file, std::uint32_t line) { return (std::uint64_t{file} << 32) | line; }
inline std::uint64_t place_key(const RunPlace& run) { return place_key(run.file, run.line); }
inline std::uint64_t place_key(const SerialUse& use) { return place_key(use.file, use.line); }

inline constexpr std::int64_t kNoLaterCount = std::numeric_limits<std::int64_t>::max();

struct AccountRun {
    std::uint32_t station = 0;
    RunPlace place;
    std::optional<std::uint32_t> old_count;  // when the old serial number is of the station's form
    std::optional<SerialUse> given;          // its "New SN"
    std::optional<RunPlace> previous;        // the station's run before it, across an INIT
    // The seconds a write in this run can carry when it failed: from the
    // station's last "New SN" in its file (a verified run waited, so one
    // later) or the file's INIT (nothing: its name is no stamp), to the next
    // "New SN" in its file or the station's next INIT.
    std::optional<std::int64_t> earliest;
    std::int64_t latest = kNoLaterCount;
    // LATEST is a later run's "New SN": that run's adapter was swapped in
    // after this run, a second later at least, unless it read this run's write.
    bool latest_given = false;
    // Its station's clock was set back before the next count that would end it.
    bool set_back_after = false;
    std::string old_serial;  // as the log holds it, when asked for (the lookup's chains start with it)
    // Failed, and its station's next run read the same old serial number:
    // Enter pressed again on an adapter this run did not change.
    bool wrote_nothing = false;

    bool failed() const { return !given.has_value(); }
};

// Fed a station's records in order, gives each run with what its station's
// other runs say about it, once that is known (a failed run's latest count
// waits for the next "New SN" or INIT). The summary and the lookup feed it
// every log, each station's files in their order.
class RunTracker {
public:
    // NEXT: the run after it on its station, when there is one.
    struct Next {
        RunPlace place;
        bool reads_station_form = false;  // its old serial number (it may be this run's write)
    };
    using Emit = std::function<void(AccountRun&& run, const std::optional<Next>& next)>;
    // A failed run whose old serial number (a factory's: one adapter's) its
    // station read again later: the adapter still carried it, so the run
    // wrote nothing. Said after the run was emitted.
    using WroteNothing = std::function<void(const RunPlace& failed)>;
    RunTracker(std::size_t stations, bool keep_old_serials, Emit emit, WroteNothing wrote_nothing = {});

    // Each of a station's files, in the order written.
    void begin_file(std::size_t station, std::optional<std::int64_t> init_count);
    void add(std::size_t station, const AdapterRecord& record);
    void finish();

private:
    struct Pending {
        AccountRun run;
        bool latest_known = false;
        std::optional<Next> next;
    };
    struct Station {
        // The last run (it waits for its next one), and failed runs before it
        // that wait for their latest count: a few at most.
        Pending last;
        bool has_last = false;
        std::vector<Pending> waiting;
        std::optional<std::uint32_t> last_given;  // in the current file
        std::optional<std::int64_t> init_count;   // of the current file
        std::string last_old_serial;              // of the last run
        // The failed runs' factory serial numbers, until the station reads one again.
        std::unordered_map<std::string, RunPlace> failed_factory_serials;
        std::vector<bool> maybe_failed_serial;  // by a cheap hash: millions of runs ask it
    };
    void set_latest(Station& station, const std::optional<std::int64_t>& latest, bool given);
    void flush(Station& station);

    std::vector<Station> stations_;
    bool keep_old_serials_;
    Emit emit_;
    WroteNothing wrote_nothing_;
};

// What the account keeps of a run the tracker gives: the runs the rules need
// (each that read a number of the station's form, and the station's run
// before each) whole, the other failed runs as possible writers of a number
// read elsewhere, nothing of the rest. The summary and the lookup feed it alike.
enum class AccountUse { Run, PossibleWriter, None };
AccountUse account_use(const AccountRun& run, const std::optional<RunTracker::Next>& next);
