#include "book/account_run.h"

#include "seconds_count.h"

RunTracker::RunTracker(std::size_t stations, bool keep_old_serials, Emit emit)
    : stations_(stations), keep_old_serials_(keep_old_serials), emit_(std::move(emit)) {}

namespace {

// A next count earlier than the run's earliest (the station's next INIT
// after its clock was set back) says nothing of how late the run's write
// was: that stays unbounded.
void bound(AccountRun& run, std::optional<std::int64_t> latest) {
    if (latest && (!run.earliest || *latest >= *run.earliest)) run.latest = *latest;
}

}  // namespace

// The failed runs waiting get their latest count (none: unbounded) and go.
void RunTracker::set_latest(Station& s, std::optional<std::int64_t> latest) {
    for (Pending& p : s.waiting) {
        bound(p.run, latest);
        emit_(std::move(p.run), p.next);
    }
    s.waiting.clear();
    if (s.has_last && !s.last.latest_known) {
        bound(s.last.run, latest);
        s.last.latest_known = true;
    }
}

void RunTracker::begin_file(std::size_t station, std::optional<std::int64_t> init_count) {
    Station& s = stations_[station];
    // A failed run last in its file was before the station's next INIT (the
    // next in the order written).
    set_latest(s, init_count);
    s.last_given.reset();
    s.init_count = init_count;
}

void RunTracker::add(std::size_t station, const AdapterRecord& record) {
    Station& s = stations_[station];
    const RunPlace place{record.file, record.old_serial_line};
    const std::optional<std::uint32_t> old_count = count_from_serial_number(record.old_serial);
    std::optional<RunPlace> previous;
    if (s.has_last) {
        previous = s.last.run.place;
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
    run.previous = previous;
    run.earliest = s.last_given ? std::optional<std::int64_t>(std::int64_t{*s.last_given} + 1) : s.init_count;
    run.latest = kNoLaterCount;
    if (keep_old_serials_) {
        run.old_serial = record.old_serial;
    } else {
        run.old_serial.clear();
    }
    s.last.next.reset();
    s.last.latest_known = run.given.has_value();
    s.has_last = true;
    if (run.given) {
        set_latest(s, std::int64_t{run.given->count});
        s.last_given = run.given->count;
    }
}

void RunTracker::flush(Station& s) {
    set_latest(s, std::nullopt);
    if (s.has_last) emit_(std::move(s.last.run), s.last.next);
    s.has_last = false;
}

void RunTracker::break_station(std::size_t station) {
    Station& s = stations_[station];
    flush(s);
    s = Station{};
}

void RunTracker::finish() {
    for (Station& s : stations_) flush(s);
}
