// A simulated production line whose every adapter is known: stations with
// shifts that overlap, adapters of known identity, and the events that make
// one adapter's runs hard to tell apart in the logs (Enter pressed twice,
// failed runs whose write landed retried at once, after an INIT and at
// another station, retries that failed before writing, adapters returned and
// programmed again weeks later, a night shift across the daylight-saving
// fall-back, a station's clock set back by two hours). It writes the logs
// byte for byte as the station does (the station's own format code) and
// keeps the truth: each adapter's serial numbers in order, the writes that
// landed and the runs programmed again. Seeded: the same seed, the same line.
// Options::dense makes the dense line instead (simulated_dense_line.h); the
// sparse line stays byte for byte what it was for the same options.
// Portable C++17: the native unit tests and the Windows end-to-end suite use it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "log_format.h"
#include "seconds_count.h"
#include "simulated_dense_line.h"
#include "simulated_line_parts.h"
#include "simulated_line_world.h"

namespace simulated_line {

class Simulation {
public:
    explicit Simulation(const Options& options) : o_(options), random_(options.seed), stations_(options.stations) {
        for (int s = 0; s < o_.stations; ++s) world_.stations.push_back("S" + std::to_string(s + 1));
    }

    World run() {
        const std::int64_t start = seconds_count(platform::LocalTime{2030, 3, 4, 0, 0, 0, 0});
        const int dst_day = o_.days / 2, set_back_day = o_.days / 4;
        for (int day = 0; day < o_.days; ++day) {
            const std::int64_t midnight = start + std::int64_t{day} * 86400;
            if (day == dst_day) {
                // The night shift runs across 03:00, when the clocks go back an hour.
                fall_back_at_ = midnight + 3 * 3600;
                shifts(midnight + 2 * 3600 + 20 * 60, o_.night_adapters, 20, 40, true);
            }
            if (day == set_back_day) set_back_at_ = midnight + 6 * 3600 + 10 * 60;
            shifts(midnight + 6 * 3600, o_.adapters_per_shift, 2, 10, false);
        }
        for (int s = 0; s < o_.stations; ++s) stations_[s].log.close(world_, s);
        return std::move(world_);
    }

private:
    struct Due {
        int day = 0;
        std::size_t adapter = 0;
    };
    struct StationState {
        std::int64_t t = 0;  // real seconds
        std::int64_t offset = 0;  // of its clock
        bool fell_back = false;
        bool set_back = false;
        OpenLog log;
        std::deque<std::size_t> queue;  // adapters to run next
        int new_left = 0;
        bool in_shift = false;
        bool inits_allowed = true;
        int gap_min = 2, gap_max = 10;
        bool last_failed = false;
    };
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    std::int64_t local(int s, std::int64_t t) {
        StationState& st = stations_[s];
        if (fall_back_at_ && !st.fell_back && t >= *fall_back_at_) {
            st.offset -= 3600;
            st.fell_back = true;
        }
        if (s == 0 && set_back_at_ && !st.set_back && t >= *set_back_at_) {
            st.offset -= 7200;
            st.set_back = true;
            st.inits_allowed = false;  // till its next shift: a file of the earlier hours would sort first
        }
        return t + st.offset;
    }

    void line(int s, const std::string& text) { stations_[s].log.line(text); }

    // INIT: a new file named by the station's clock (in the same second the
    // station appends to the file of that second).
    void init(int s) {
        StationState& st = stations_[s];
        const std::string name = log_stamp(local_time_from_count(local(s, st.t))) + std::string(kLogExtension);
        st.log.open(world_, s, name);
        line(s, log_started_line(289 + static_cast<std::uint32_t>(s)));
    }

    void shifts(std::int64_t begin, int adapters, int gap_min, int gap_max, bool night) {
        const int per_run = (gap_min + gap_max) / 2 + 3;
        for (int s = 0; s < o_.stations; ++s) {
            StationState& st = stations_[s];
            // Each station's shift overlaps the next one's by about a third.
            st.t = std::max(st.t, begin + std::int64_t{s} * adapters * per_run * 2 / 3 + uniform(0, 30));
            st.in_shift = true;
            st.new_left = adapters;
            st.gap_min = gap_min;
            st.gap_max = gap_max;
            st.inits_allowed = !night;  // a file of the repeated hour would sort before its own shift's
            for (auto due = returned_.begin(); due != returned_.end();)
                if (due->day <= day_of(begin) && chance(0.5)) {
                    st.queue.push_back(due->adapter);
                    due = returned_.erase(due);
                } else {
                    ++due;
                }
            init(s);
        }
        for (;;) {
            int next = -1;
            for (int s = 0; s < o_.stations; ++s)
                if (stations_[s].in_shift && (next < 0 || stations_[s].t < stations_[next].t)) next = s;
            if (next < 0) break;
            step(next);
        }
    }

    int day_of(std::int64_t t) const {
        return static_cast<int>((t - seconds_count(platform::LocalTime{2030, 3, 4, 0, 0, 0, 0})) / 86400);
    }

    void step(int s) {
        StationState& st = stations_[s];
        std::size_t a = 0;
        if (!st.queue.empty()) {
            a = st.queue.front();
            st.queue.pop_front();
        } else if (st.new_left > 0) {
            --st.new_left;
            a = ledger_.add(world_);
        } else {
            st.in_shift = false;
            return;
        }
        run(s, a);
    }

    void run(int s, std::size_t a) {
        StationState& st = stations_[s];
        line(s, old_serial_line(ledger_.current(a)));
        const Place old_line = st.log.here(s);
        ledger_.read(world_, a, old_line);
        const std::int64_t count = local(s, st.t);
        const double r = std::uniform_real_distribution<double>(0, 1)(random_);
        st.last_failed = r < 0.09;
        if (r < 0.03) {  // failed before writing: the adapter keeps its serial number
            st.t += 1;
            if (chance(0.8)) st.queue.push_front(a);
            return;
        }
        if (r < 0.09) {  // failed after the write landed
            const bool before_wait = r < 0.06;  // then it took no second: its retry may share the count
            ledger_.write(a, serial_number_from_count(count), old_line);
            st.t += before_wait ? 0 : 13;
            retry_elsewhere_or_here(s, a);
            return;
        }
        const std::string serial = serial_number_from_count(count);
        line(s, new_serial_line(serial));
        ledger_.give(world_, a, serial, old_line, st.log.here(s));
        st.t += 4 + uniform(st.gap_min, st.gap_max);
        if (chance(0.02)) {
            st.queue.push_front(a);  // Enter pressed again: the same adapter at once
            st.t -= uniform(st.gap_min, st.gap_max);
        } else if (chance(0.02)) {
            returned_.push_back(Due{day_of(st.t) + uniform(20, 60), a});
        }
    }

    int other_station(int s) const { return (s + 1) % o_.stations; }

    void retry_elsewhere_or_here(int s, std::size_t a) {
        StationState& st = stations_[s];
        const double r = std::uniform_real_distribution<double>(0, 1)(random_);
        if (r < 0.65) {
            st.queue.push_front(a);  // at once
        } else if (r < 0.80 && st.inits_allowed) {
            st.t += 2;
            init(s);  // INIT pressed, then the retry
            st.queue.push_front(a);
        } else if (r < 0.95 && o_.stations > 1 && stations_[other_station(s)].in_shift &&
                   !stations_[other_station(s)].last_failed) {
            // At once, at a station at work (where its last run failed too,
            // the logs could not tell that run's write from this one).
            StationState& there = stations_[other_station(s)];
            there.queue.push_front(a);
            there.t = std::max(there.t, st.t + 2);
            st.t += uniform(st.gap_min, st.gap_max);
        } else {
            st.t += uniform(st.gap_min, st.gap_max);  // put aside: its write is in no log
        }
    }

    Options o_;
    std::mt19937 random_;
    std::vector<StationState> stations_;
    World world_;
    AdapterLedger ledger_;
    std::vector<Due> returned_;
    std::optional<std::int64_t> fall_back_at_, set_back_at_;
};

inline World make_world(const Options& options) {
    return options.dense ? DenseSimulation(options).run() : Simulation(options).run();
}

}  // namespace simulated_line
