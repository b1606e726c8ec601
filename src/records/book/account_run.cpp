#include "book/account_run.h"

#include <algorithm>
#include <cstring>

#include "seconds_count.h"

namespace {

// A station's failed runs are a few in a hundred: a bit each of a million
// lets nearly every other run pass without a lookup.
constexpr std::size_t kSerialFilterBits = std::size_t{1} << 20;

// Its first and last eight bytes and its length, mixed by two multiplies:
// a byte-by-byte hash was a chain of a multiply a byte, every run.
std::size_t filter_bit(const std::string& serial) {
    std::uint64_t head = 0, tail = 0;
    const std::size_t n = std::min<std::size_t>(8, serial.size());
    std::memcpy(&head, serial.data(), n);
    std::memcpy(&tail, serial.data() + serial.size() - n, n);
    const std::uint64_t mixed = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ serial.size()) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(mixed >> 44) & (kSerialFilterBits - 1);
}

// A next count earlier than the run's earliest (the station's next INIT
// after its clock was set back) says nothing of how late the run's write
// was on the clock before: the account bounds it by the station's files.
void bound(AccountRun& run, const std::optional<std::int64_t>& latest, bool given) {
    if (latest && run.earliest && *latest < *run.earliest) {
        run.set_back_after = true;
        return;
    }
    if (latest) run.latest = *latest, run.latest_given = given;
}

}  // namespace

RunTracker::RunTracker(std::size_t stations, bool keep_old_serials, Emit emit, WroteNothing wrote_nothing)
    : stations_(stations), keep_old_serials_(keep_old_serials), emit_(std::move(emit)),
      wrote_nothing_(std::move(wrote_nothing)) {}

// The failed runs waiting get their latest count (none: unbounded) and go.
void RunTracker::set_latest(Station& s, const std::optional<std::int64_t>& latest, bool given) {
    for (Pending& p : s.waiting) {
        bound(p.run, latest, given);
        emit_(std::move(p.run), p.next);
    }
    s.waiting.clear();
    if (s.has_last && !s.last.latest_known) {
        bound(s.last.run, latest, given);
        s.last.latest_known = true;
    }
}

void RunTracker::begin_file(std::size_t station, std::optional<std::int64_t> init_count) {
    Station& s = stations_[station];
    // A failed run last in its file was before the station's next INIT (the
    // next in the order written).
    set_latest(s, init_count, false);
    s.last_given.reset();
    s.init_count = init_count;
}

void RunTracker::add(std::size_t station, const AdapterRecord& record) {
    Station& s = stations_[station];
    const RunPlace place{record.file, record.old_serial_line};
    const std::optional<std::uint32_t> old_count = count_from_serial_number(record.old_serial);
    if (!old_count && wrote_nothing_) {
        if (s.maybe_failed_serial.empty()) s.maybe_failed_serial.resize(kSerialFilterBits);
        const std::size_t bit = filter_bit(record.old_serial);
        if (s.maybe_failed_serial[bit]) {
            const auto failed = s.failed_factory_serials.find(record.old_serial);
            if (failed != s.failed_factory_serials.end()) {
                wrote_nothing_(failed->second);
                s.failed_factory_serials.erase(failed);
            }
        }
        if (record.new_serial.empty()) {
            s.failed_factory_serials[record.old_serial] = place;
            s.maybe_failed_serial[bit] = true;
        }
    }
    // Plain values, not optionals built and copied: millions of runs pass here.
    const bool has_previous = s.has_last;
    const RunPlace previous = s.last.run.place;
    if (s.has_last) {
        s.last.run.wrote_nothing = s.last.run.failed() && record.old_serial == s.last_old_serial;
        s.last.next = Next{place, old_count.has_value()};
        if (s.last.latest_known) {
            emit_(std::move(s.last.run), s.last.next);
        } else {
            s.waiting.push_back(std::move(s.last));
        }
    }
    // Filled in place: the summary passes millions of runs through here.
    AccountRun& run = s.last.run;
    run.station = static_cast<std::uint32_t>(station);
    run.place = place;
    run.old_count = old_count;
    run.given.reset();
    if (!record.new_serial.empty()) run.given = SerialUse{record.count, record.file, record.new_serial_line};
    if (has_previous) {
        run.previous = previous;
    } else {
        run.previous.reset();
    }
    run.earliest = s.last_given ? std::optional<std::int64_t>(std::int64_t{*s.last_given} + 1) : s.init_count;
    run.latest = kNoLaterCount;
    run.latest_given = false;
    run.set_back_after = false;
    run.wrote_nothing = false;
    // Kept for the next run only behind a failed one: millions of runs pass here.
    if (record.new_serial.empty()) s.last_old_serial = record.old_serial;
    if (keep_old_serials_) {
        run.old_serial = record.old_serial;
    } else {
        run.old_serial.clear();
    }
    s.last.next.reset();
    s.last.latest_known = run.given.has_value();
    s.has_last = true;
    if (run.given) {
        const std::optional<std::int64_t> latest(run.given->count);
        set_latest(s, latest, true);
        s.last_given = run.given->count;
    }
}

void RunTracker::flush(Station& s) {
    set_latest(s, std::nullopt, false);
    if (s.has_last) emit_(std::move(s.last.run), s.last.next);
    s.has_last = false;
}

void RunTracker::finish() {
    for (Station& s : stations_) flush(s);
}

AccountUse account_use(const AccountRun& run, const std::optional<RunTracker::Next>& next) {
    if (run.old_count || (next && next->reads_station_form)) return AccountUse::Run;
    // One its station's next run shows to have changed nothing wrote nothing another run read.
    if (run.failed() && !run.wrote_nothing) return AccountUse::PossibleWriter;
    return AccountUse::None;
}
