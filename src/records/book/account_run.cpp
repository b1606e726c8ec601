#include "account_run.h"

#include "seconds_count.h"

RunTracker::RunTracker(std::size_t stations, bool keep_old_serials, Emit emit)
    : stations_(stations), keep_old_serials_(keep_old_serials), emit_(std::move(emit)) {}

void RunTracker::begin_file(std::size_t station, std::optional<std::int64_t> init_count) {
    Station& s = stations_[station];
    // A failed run last in its file was before the station's next INIT.
    for (Pending& p : s.pending)
        if (!p.latest_known) {
            if (init_count) p.run.latest = *init_count;
            p.latest_known = true;
        }
    s.last_given.reset();
    s.init_count = init_count;
    emit_ready(s, false);
}

void RunTracker::add(std::size_t station, const AdapterRecord& record) {
    Station& s = stations_[station];
    AccountRun run;
    run.station = static_cast<std::uint32_t>(station);
    run.place = RunPlace{record.file, record.old_serial_line};
    run.old_count = count_from_serial_number(record.old_serial);
    if (!record.new_serial.empty()) run.given = SerialUse{record.count, record.file, record.new_serial_line};
    run.previous = s.last_run;
    if (s.last_given)
        run.earliest = std::int64_t{*s.last_given} + 1;
    else
        run.earliest = s.init_count;
    if (keep_old_serials_) run.old_serial = record.old_serial;
    if (!s.pending.empty() && !s.pending.back().next) s.pending.back().next = Next{run.place, run.old_count.has_value()};
    if (run.given) {
        for (Pending& p : s.pending)
            if (!p.latest_known) {
                p.run.latest = run.given->count;
                p.latest_known = true;
            }
        s.last_given = run.given->count;
    }
    s.last_run = run.place;
    const bool known = run.given.has_value();
    s.pending.push_back(Pending{std::move(run), known, std::nullopt});
    emit_ready(s, false);
}

void RunTracker::emit_ready(Station& s, bool all) {
    std::size_t done = 0;
    while (done < s.pending.size() && (all || (s.pending[done].latest_known && s.pending[done].next))) {
        emit_(std::move(s.pending[done].run), s.pending[done].next);
        ++done;
    }
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(done));
}

void RunTracker::break_station(std::size_t station) {
    Station& s = stations_[station];
    emit_ready(s, true);
    s = Station{};
}

void RunTracker::finish() {
    for (Station& s : stations_) emit_ready(s, true);
}
