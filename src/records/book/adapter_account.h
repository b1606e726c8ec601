// Which runs were one adapter: for every run that read an old serial number
// of the station's form, the run that wrote it (a "New SN" or a write that
// landed in a failed run) or, where the logs cannot tell, every run that may
// have; from that the adapters programmed again, the writes not verified,
// the old serial numbers no log gives and the chains of serial numbers. The
// summary, the CSV, the page and the lookup all read their answer here, fed
// alike from every log (the rules: book/source_choice.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/account_run.h"
#include "book/source_choice.h"

// A serial number an adapter carried, by where it came from: a "New SN"
// line, or the write that landed in a failed run (then LINE is its "Old SN").
struct SerialSource {
    bool written = false;
    std::uint32_t count = 0;
    std::uint32_t file = 0;
    std::uint32_t line = 0;
    std::uint64_t key() const { return place_key(file, line); }
};

// A run's old serial number and where it came from.
struct ReadLink {
    RunPlace reader;
    std::uint32_t station = 0;
    std::uint32_t old_count = 0;
    std::optional<SerialUse> reader_given;
    // One source: the logs tell. Several: any one of them, the logs cannot tell which.
    std::vector<SerialSource> sources;
    // Only failed runs could have written it, and the logs cannot tell which, or whether.
    bool likely = false;
    // The source the counts take (the first reading that fits): what a
    // failed run among several is shown to have written.
    std::size_t preferred = 0;
    // In some reading that fits it came from no log read.
    bool maybe_from_no_log = false;
    bool doubtful() const { return sources.size() > 1 || maybe_from_no_log; }
};

struct Replacement {
    std::vector<SerialUse> replaced;  // several: one of them, the logs cannot tell which
    SerialUse by;
    std::size_t link = 0;
    // What the logs cannot tell about it, or only make likely: the link
    // itself, or one before it through failed runs whose write landed (the
    // run that read a number two adapters got, then failed and was retried).
    const ReadLink* doubt = nullptr;
    // Another run may as well have been the source the replacing run read.
    bool perhaps() const { return replaced.size() > 1 || (doubt && doubt->sources.size() > 1); }
};

struct WrittenInFailedRun {
    std::vector<RunPlace> failed;  // several: one of them wrote it, the logs cannot tell which
    std::uint32_t written = 0;
    RunPlace retry;                // the first run that read it as its old serial number
    std::size_t link = 0;
};

struct UnknownOldSerial {
    std::uint32_t count = 0;
    RunPlace run;
    bool inside_span = false;  // of the station's logs: then the record should hold it
};

// How a record ended, as the CSV shows it.
enum class RunOutcome { Programmed, ProgrammedAgain, Replaced, PerhapsReplaced, NoNewSerial, WrittenNotVerified };

struct RunFate {
    RunOutcome outcome = RunOutcome::Programmed;
    std::optional<std::uint32_t> written;      // WrittenNotVerified: what it wrote
    std::optional<std::uint32_t> replaced_by;  // the serial number written over this run's
    const ReadLink* doubt = nullptr;           // where the logs cannot tell, or only make it likely
};

// One way an adapter's serial numbers may have followed one another.
struct Reading {
    std::string first;                 // the old serial number the chain starts with, as the log holds it
    std::vector<SerialSource> serials;  // then each one it got
    std::vector<const ReadLink*> doubts;
};

class AdapterAccount {
public:
    // Every log file, in reading order. ORDER_NAME (its station's name and
    // its own) ranks it where choices are made or listed, so that the order
    // the stations are given in changes nothing but the order of the output.
    void add_file(std::size_t station, std::optional<std::int64_t> init_count, std::string order_name);
    // A "New SN" seen: the station's span of seconds.
    void note_given(std::size_t station, std::uint32_t count);
    // The runs the rules need, in any order: each run that read an old serial
    // number of the station's form, the station's run before each, and every
    // failed run (it may have written what a run read).
    void add(AccountRun run);
    // A failed run no run read a number of the station's form after (most of
    // them, a handful in a hundred thousand runs): kept small, only as a
    // possible writer of a number read at another station.
    void add_failed(const AccountRun& run);
    // The same kept small before the account is fed (a station read on a
    // thread of its own): nothing when the run is no one's likely writer.
    struct FailedRun {
        RunPlace place;
        std::uint32_t station = 0;
        std::uint32_t earliest = 0;  // counts, as serial numbers carry them
        std::uint32_t latest = 0;
    };
    static std::optional<FailedRun> possible_writer(const AccountRun& run);
    void add_failed(const FailedRun& run) { failed_only_.push_back(run); }
    // A failed run its station shows to have written nothing (it read the
    // same factory serial number again later): no one's writer.
    void wrote_nothing_at(const RunPlace& run);
    // USES: every "New SN" of the logs read (a lookup: of the numbers runs read or it asks),
    // sorted by count, then reading order; kept by the caller while the
    // account is asked (the summary's are millions: not copied).
    void resolve(const std::vector<SerialUse>& uses);

    const std::vector<ReadLink>& links() const { return links_; }
    const std::vector<Replacement>& replacements() const { return replacements_; }
    const std::vector<WrittenInFailedRun>& written_in_failed_runs() const { return written_; }
    // The doubts no line above names: a run without a "New SN" whose write no
    // run read, and whose old SN the logs cannot trace to one run.
    std::vector<const ReadLink*> doubts_of_other_runs() const;
    const std::vector<UnknownOldSerial>& unknown_old_serials() const { return unknown_; }
    std::uint64_t programmed_again(std::size_t station) const {
        return station < programmed_again_.size() ? programmed_again_[station] : 0;
    }
    std::uint64_t unknown_inside_span() const;
    // The line's counts where the logs cannot tell: lowest, the reading the
    // totals count with, highest; and the runs whose source they cannot tell.
    const CountRange& programmed_again_range() const { return programmed_again_range_; }
    const CountRange& written_range() const { return written_range_; }
    std::uint64_t undecided_runs() const { return undecided_; }

    RunFate fate(const AdapterRecord& record) const;
    // How many adapters got these uses of one serial number (one: the same
    // adapter got it again, as when its station's clock went back).
    std::size_t adapters_among(const SerialUse* uses, std::size_t n) const;
    // What a failed run wrote, when a run read it.
    std::optional<std::uint32_t> written_by(const RunPlace& run) const;

    // The chains through a serial number: every reading of the adapters that
    // carried it. FROM_GIVEN: its sources; FROM_READ: runs that read it while
    // no log says where it came from (a factory's serial number). CUT: set
    // when the logs allow more chains than are given (a few dozen at most).
    std::vector<Reading> readings(const std::vector<SerialSource>& from_given,
                                  const std::vector<RunPlace>& from_read, bool* cut = nullptr) const;
    std::vector<SerialSource> sources_of(std::uint32_t count) const;
    std::optional<SerialSource> source_given_by(const RunPlace& run) const;
    const AccountRun* run_at(const RunPlace& place) const;
    // A run a lookup shows or a chain passes through that the rules did not
    // need (a factory's serial number read): after resolve, for the chains.
    void add_context(AccountRun run);
    // The chains' runs readings() could not find since the last call: the
    // lookup reads them and adds them as context.
    std::vector<SerialSource> take_missing() const;
    // Where the run's old serial number came from; null when no log tells.
    const ReadLink* link_of(const RunPlace& reader) const;
    // The doubt a link carries: its own, or that of the failed run it came
    // through (a write that landed is no event of its own); null when none.
    const ReadLink* doubt_of(const ReadLink& link) const;

private:
    struct Span {
        std::int64_t first = 0;
        std::int64_t last = 0;
        bool any = false;
        void widen(std::int64_t seconds);
        bool holds(std::int64_t seconds) const { return any && first <= seconds && seconds <= last; }
    };
    const AccountRun* previous_of(const AccountRun& run) const;
    const AccountRun* producer_of(const SerialSource& source) const;
    const std::string& old_serial_of(const AccountRun& run) const;
    std::optional<SerialSource> output_of(const AccountRun& run) const;
    std::vector<SerialSource> outputs_of(const AccountRun& run) const;
    const std::vector<SerialUse>& carried_before(const AccountRun& run) const;
    std::vector<SerialUse> carried(const SerialSource& source) const;
    std::uint64_t rank_key(std::uint32_t file, std::uint32_t line) const;
    void derive();
    void unite(std::uint64_t a, std::uint64_t b);
    std::uint64_t root(std::uint64_t key) const;
    // CUT: set where the readings reached their most and some were left out.
    void extend(std::vector<Reading>& done, bool& cut, Reading reading, const SerialSource& at, int depth) const;
    void extend_back(std::vector<Reading>& out, bool& cut, Reading tail, const AccountRun& run, int depth) const;

    std::vector<std::uint32_t> file_station_;
    std::vector<std::string> file_order_;
    std::vector<std::uint32_t> file_rank_;
    CountRange programmed_again_range_, written_range_;
    std::uint64_t undecided_ = 0;
    std::vector<Span> spans_;
    std::vector<AccountRun> runs_;  // by place, after resolve
    std::map<std::uint64_t, AccountRun> context_;               // by place
    std::unordered_map<std::uint64_t, std::uint64_t> context_given_;  // "New SN" place -> place
    mutable std::vector<SerialSource> missing_;
    std::unordered_map<std::uint64_t, std::string> old_serials_;  // read back for runs kept without theirs
    static constexpr std::uint32_t kBoundByFiles = std::numeric_limits<std::uint32_t>::max() - 1;
    static FailedRun failed_run(const AccountRun& run);
    std::vector<std::vector<std::int64_t>> station_inits_;  // every file's INIT, by station
    std::vector<FailedRun> possible_writers();
    std::vector<FailedRun> failed_only_;
    std::unordered_set<std::uint64_t> wrote_nothing_;
    const std::vector<SerialUse>* uses_ = nullptr;
    std::vector<ReadLink> links_;
    std::unordered_map<std::uint64_t, std::size_t> link_of_reader_;
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::vector<std::size_t>> readers_of_;  // by source and number
    std::unordered_map<std::uint64_t, std::size_t> run_of_given_;              // by "New SN" place
    std::unordered_map<std::uint64_t, std::uint32_t> written_at_;              // failed run -> what it wrote
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> possible_writes_;  // failed run -> all it may have
    std::unordered_map<std::uint64_t, std::size_t> replaced_at_;               // "New SN" -> replacement
    std::unordered_map<std::uint64_t, std::size_t> again_at_;                  // "New SN" -> replacement
    std::unordered_map<std::uint64_t, std::uint64_t> parent_;                  // adapters: sources joined
    mutable std::unordered_map<std::uint64_t, std::vector<SerialUse>> carried_;
    std::vector<Replacement> replacements_;
    std::vector<WrittenInFailedRun> written_;
    std::vector<UnknownOldSerial> unknown_;
    std::vector<std::uint64_t> programmed_again_;
};
