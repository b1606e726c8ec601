// What the runs say about each other: an adapter programmed again (its old
// serial number is the new one of an earlier run), a write that landed in a
// run that failed after it (the retry reads it as its old serial number), and
// old serial numbers of the station's form that no log read gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "records_model.h"

// A run, named by its "Old SN" line.
struct RunPlace {
    std::uint32_t file = 0;
    std::uint32_t line = 0;
};

// An adapter's serial number, written over by a later run.
struct Replacement {
    SerialUse replaced;
    SerialUse by;
};

struct WrittenInFailedRun {
    RunPlace failed;                 // the run without a "New SN" whose write landed
    std::uint32_t written = 0;       // the seconds count of the serial number it wrote
    RunPlace retry;                  // the run that read it as its old serial number
    std::optional<SerialUse> retry_new;
};

struct UnknownOldSerial {
    std::uint32_t count = 0;
    RunPlace run;
    bool inside_span = false;  // of the station's logs: then the record should hold it
};

// How a record ended, as the CSV shows it.
enum class RunOutcome { Programmed, ProgrammedAgain, Replaced, NoNewSerial, WrittenNotVerified };

struct RunFate {
    RunOutcome outcome = RunOutcome::Programmed;
    std::optional<std::uint32_t> written;      // WrittenNotVerified: what it wrote
    std::optional<std::uint32_t> replaced_by;  // the serial number written over this run's
};

class RunLinks {
public:
    explicit RunLinks(std::size_t stations);

    void add_file(std::size_t station, std::optional<std::int64_t> init_count);
    // Every record, in reading order.
    void add(std::size_t station, const AdapterRecord& record);
    // USES: every new serial number, sorted by count (then reading order).
    void resolve(const std::vector<SerialUse>& uses);

    const std::vector<Replacement>& replacements() const { return replacements_; }
    const std::vector<WrittenInFailedRun>& written_in_failed_runs() const { return written_; }
    const std::vector<UnknownOldSerial>& unknown_old_serials() const { return unknown_; }
    std::uint64_t programmed_again(std::size_t station) const { return programmed_again_[station]; }
    std::uint64_t unknown_inside_span() const;

    RunFate fate(const AdapterRecord& record) const;

private:
    struct Candidate {
        std::uint32_t old_count = 0;
        std::size_t station = 0;
        RunPlace run;
        std::optional<SerialUse> new_use;
        std::optional<RunPlace> previous_failed;
    };
    struct LastRun {
        RunPlace place;
        bool failed = false;
    };
    struct Span {
        std::int64_t first = 0;
        std::int64_t last = 0;
        bool any = false;
        void widen(std::int64_t seconds);
        bool holds(std::int64_t seconds) const { return any && first <= seconds && seconds <= last; }
    };

    std::vector<Candidate> candidates_;
    std::vector<std::optional<LastRun>> last_run_;  // per station
    std::vector<Span> spans_;                       // per station
    std::vector<std::uint64_t> programmed_again_;   // per station
    std::vector<Replacement> replacements_;
    std::vector<WrittenInFailedRun> written_;
    std::vector<UnknownOldSerial> unknown_;
    // By file and line: of the replaced "New SN", of the replacing "New SN",
    // of the failed run's "Old SN".
    std::unordered_map<std::uint64_t, std::uint32_t> replaced_by_;
    std::unordered_set<std::uint64_t> again_;
    std::unordered_map<std::uint64_t, std::size_t> written_at_;
};
