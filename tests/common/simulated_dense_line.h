// The dense simulated line: 1-3 s between runs, shifts overlapping so that
// two or three stations often give a number in the same second, and each kind
// of event that makes a dense line's logs hard to read (Options::rates, one
// rate per Kind; a test switches one on alone). Written in the station's log
// format, with the same truth as the sparse line (simulated_line.h). A
// folder may hold two station programs (two location IDs, one logs folder):
// a place's station is then the folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "log_format.h"
#include "seconds_count.h"
#include "simulated_line_parts.h"
#include "simulated_line_world.h"

namespace simulated_line {

class DenseSimulation {
public:
    explicit DenseSimulation(const Options& options) : o_(options), random_(options.seed), programs_(options.stations) {
        const bool shared = o_.two_programs_in_one_folder && o_.stations > 1;
        for (int p = 0; p < o_.stations; ++p) {
            programs_[p].folder = shared && p > 0 ? p - 1 : p;
            programs_[p].location = 289 + static_cast<std::uint32_t>(p);
        }
        for (int f = 0; f < (shared ? o_.stations - 1 : o_.stations); ++f)
            world_.stations.push_back("S" + std::to_string(f + 1));
        set_back_program_ = o_.rate(Kind::ClockSetBack) > 0 ? o_.stations - 1 : -1;
    }

    World run() {
        for (int day = 0;; ++day) {
            if (day >= o_.days) {
                if (returns_.empty()) break;
                day = std::max(day, returns_.begin()->first);
            }
            work_day(day);
            returns_.erase(day);
        }
        for (Program& pg : programs_) pg.log.close(world_, pg.folder);
        return std::move(world_);
    }

private:
    enum class Outcome { Verified, FailedNothing, FailedWritten };
    enum class OnReturn { Plain, FailedRetriedAtOnce, FailedRetriedIn13Days };
    struct Program {
        int folder = 0;
        std::uint32_t location = 289;
        std::int64_t next = 0;     // real seconds of its next run
        std::int64_t free_at = 0;  // the first second a run may start
        std::int64_t offset = 0;   // of its clock
        OpenLog log;
        std::deque<std::size_t> queue;  // adapters to run next
        int new_left = 0;
        bool in_shift = false;
        bool last_verified = false;
        std::string last_given;  // its last run's new serial number
        bool next_plain = false;  // its next run verifies, whatever the dice
    };
    struct Return {
        int program = 0;
        std::size_t adapter = 0;
        OnReturn then = OnReturn::Plain;
    };
    struct Aside {  // a landed write, its adapter read a minute or two later after a failed run elsewhere
        int program = 0;
        std::size_t adapter = 0;
        std::int64_t due = 0;
    };
    static std::int64_t start() { return seconds_count(platform::LocalTime{2030, 3, 4, 0, 0, 0, 0}); }
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    double dice() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    bool chance(double p) { return dice() < p; }

    // INIT at real second t: a file named by the program's clock; in the same
    // second it appends to the file of that second. Two programs of one folder
    // never share a file (the second one's INIT comes a second later).
    void init(int p, std::int64_t t) {
        Program& pg = programs_[p];
        for (;; ++t) {
            const std::string name = log_stamp(local_time_from_count(t + pg.offset)) + std::string(kLogExtension);
            const auto owner = owners_.find({pg.folder, name});
            if (owner != owners_.end() && owner->second != p) continue;
            owners_[{pg.folder, name}] = p;
            pg.log.open(world_, pg.folder, name);
            break;
        }
        pg.log.line(log_started_line(pg.location));
        pg.next = std::max(pg.next, t + 1);
        pg.free_at = std::max(pg.free_at, t + 1);
    }

    void work_day(int day) {
        const std::int64_t midnight = start() + std::int64_t{day} * 86400;
        const bool production = day < o_.days;
        const std::int64_t shift_length = std::int64_t{o_.adapters_per_shift} * 22 / 10;
        std::map<int, std::vector<Return>> back;
        if (const auto r = returns_.find(day); r != returns_.end())
            for (const Return& ret : r->second) back[ret.program].push_back(ret);
        for (int p = 0; p < o_.stations; ++p) {
            Program& pg = programs_[p];
            if (!production && back.count(p) == 0) continue;
            // Each program's shift begins a quarter of a shift after the one before.
            const std::int64_t begin = production ? midnight + 6 * 3600 + p * shift_length / 4 + uniform(0, 20)
                                                  : midnight + 10 * 3600 + p * 60;
            pg.next = std::max(pg.next, begin);
            pg.in_shift = true;
            pg.new_left = production ? o_.adapters_per_shift : 0;
            for (const Return& ret : back[p]) {
                pg.queue.push_back(ret.adapter);
                if (ret.then != OnReturn::Plain) on_return_[{ret.adapter, day}] = ret.then;
            }
            init(p, pg.next);
        }
        set_back_due_ = set_back_program_ >= 0 && day == o_.days / 2 && !set_back_done_;
        for (;;) {
            int next = -1;
            for (int p = 0; p < o_.stations; ++p)
                if (programs_[p].in_shift && (next < 0 || programs_[p].next < programs_[next].next)) next = p;
            if (next < 0) break;
            step(next, day);
        }
    }

    std::optional<std::size_t> take(int p) {
        Program& pg = programs_[p];
        if (!pg.queue.empty()) {
            const std::size_t a = pg.queue.front();
            pg.queue.pop_front();
            return a;
        }
        if (pg.new_left == 0) return std::nullopt;
        --pg.new_left;
        return ledger_.add(world_);
    }

    // A run of adapter a at program p at real second t, as the log shows it.
    Place emit(int p, std::size_t a, std::int64_t t, Outcome outcome) {
        Program& pg = programs_[p];
        pg.log.line(old_serial_line(ledger_.current(a)));
        const Place old_line = pg.log.here(pg.folder);
        ledger_.read(world_, a, old_line);
        const std::string serial = serial_number_from_count(t + pg.offset);
        pg.last_verified = outcome == Outcome::Verified;
        pg.last_given = pg.last_verified ? serial : "";
        pg.free_at = t + 1;
        pg.next = std::max(pg.next, t + uniform(1, 3));
        if (outcome == Outcome::FailedWritten) {
            ledger_.write(a, serial, old_line);
        } else if (outcome == Outcome::Verified) {
            pg.log.line(new_serial_line(serial));
            ledger_.give(world_, a, serial, old_line, pg.log.here(pg.folder));
        }
        return old_line;
    }

    // A program other than those excluded, at work and free at second t, on
    // the same clock as p (so that its number in t is p's).
    std::optional<int> other_free(int p, std::int64_t t, std::initializer_list<int> excluded) {
        std::vector<int> fit;
        for (int q = 0; q < o_.stations; ++q) {
            const Program& pg = programs_[q];
            if (std::find(excluded.begin(), excluded.end(), q) != excluded.end()) continue;
            if (pg.in_shift && pg.free_at <= t && pg.offset == programs_[p].offset && !pg.next_plain) fit.push_back(q);
        }
        if (fit.empty()) return std::nullopt;
        return fit[static_cast<std::size_t>(uniform(0, static_cast<int>(fit.size()) - 1))];
    }

    // Another program free at second t on p's clock, with the adapter it runs next.
    struct Partner {
        int program = 0;
        std::size_t adapter = 0;
    };
    std::optional<Partner> partner(int p, std::int64_t t, std::initializer_list<int> excluded) {
        const std::optional<int> q = other_free(p, t, excluded);
        if (!q) return std::nullopt;
        const std::optional<std::size_t> b = take(*q);
        if (!b) return std::nullopt;
        return Partner{*q, *b};
    }

    int at_work_other_than(int p) {
        std::vector<int> fit;
        for (int q = 0; q < o_.stations; ++q)
            if (q != p && programs_[q].in_shift && programs_[q].new_left > o_.adapters_per_shift / 4) fit.push_back(q);
        return fit.empty() ? other_program(p) : fit[static_cast<std::size_t>(uniform(0, static_cast<int>(fit.size()) - 1))];
    }

    int other_program(int p) {
        const int q = uniform(0, o_.stations - 2);
        return q >= p ? q + 1 : q;
    }

    // The adapter run next at q, at once after second t.
    void retry_at(int q, std::size_t a, std::int64_t t) {
        programs_[q].queue.push_front(a);
        programs_[q].next = std::max(programs_[q].next, t);
        programs_[q].next_plain = true;
    }

    void return_later(std::size_t a, int day, int program, OnReturn then = OnReturn::Plain) {
        returns_[std::max(day, 0)].push_back(Return{program, a, then});
    }

    void step(int p, int day) {
        Program& pg = programs_[p];
        const std::int64_t t = pg.next;
        if (pg.last_verified && deliver_aside(p, t)) return;
        const std::optional<std::size_t> taken = take(p);
        if (!taken) {
            pg.in_shift = false;
            return;
        }
        const std::size_t a = *taken;
        if (const auto special = on_return_.find({a, day}); special != on_return_.end()) {
            const OnReturn then = special->second;
            on_return_.erase(special);
            emit(p, a, t, Outcome::FailedWritten);
            if (then == OnReturn::FailedRetriedAtOnce) retry_at(p, a, t + 1);
            else return_later(a, day + 13, other_program(p));
            return;
        }
        if (pg.next_plain) {
            pg.next_plain = false;
            emit(p, a, t, Outcome::Verified);
            return;
        }
        if (p == set_back_program_ && set_back_due_ && pg.new_left < o_.adapters_per_shift / 2) {
            set_back(p, a, t);
            return;
        }
        double r = dice();
        for (int k = 0; k < static_cast<int>(Kind::Count); ++k) {
            const Kind kind = static_cast<Kind>(k);
            if (kind == Kind::ClockSetBack) continue;
            if (r < o_.rate(kind)) {
                event(kind, p, a, t, day);
                return;
            }
            r -= o_.rate(kind);
        }
        emit(p, a, t, Outcome::Verified);
    }

    void event(Kind kind, int p, std::size_t a, std::int64_t t, int day) {
        switch (kind) {
        case Kind::Plain: return plain(p, a, t, day);
        case Kind::OwnFailedRuledOutByTime:
            emit(p, a, t, Outcome::FailedWritten);
            programs_[p].next += uniform(1, 3);
            asides_.push_back(Aside{at_work_other_than(p), a, t + uniform(30, 120)});
            return;
        case Kind::VerifiedAndFailedSameSecond: {
            const std::optional<Partner> giver = partner(p, t, {p});
            if (!giver) return (void)emit(p, a, t, Outcome::Verified);
            emit(giver->program, giver->adapter, t, Outcome::Verified);
            // Half the time the giver's adapter is run again at once: a later read decides.
            if (chance(0.5)) retry_at(giver->program, giver->adapter, t + 1);
            emit(p, a, t, Outcome::FailedWritten);
            retried_elsewhere(p, a, t + 1, {p, giver->program});
            return;
        }
        case Kind::NothingWrittenReadAgain: {
            emit(p, a, t, Outcome::FailedNothing);
            if (chance(0.6)) retry_at(p, a, t + 1);  // Enter pressed again
            else return_later(a, day + 1, p);        // read again the next morning
            // In that second another station's write lands, retried elsewhere:
            // this run is no writer of it.
            const std::optional<Partner> failing = partner(p, t, {p});
            if (!failing) return;
            emit(failing->program, failing->adapter, t, Outcome::FailedWritten);
            retried_elsewhere(failing->program, failing->adapter, t + 1, {p, failing->program});
            return;
        }
        case Kind::TwoFailedSameSecond: {
            const std::optional<Partner> second = partner(p, t, {p});
            emit(p, a, t, Outcome::FailedWritten);
            if (!second) return retry_at(p, a, t + 1);
            emit(second->program, second->adapter, t, Outcome::FailedWritten);
            const std::optional<int> there = retried_elsewhere(p, a, t + 1, {p, second->program});
            retried_elsewhere(second->program, second->adapter, t + 1, {p, second->program, there.value_or(p)});
            return;
        }
        case Kind::GivenTwiceOneBackLater:
        case Kind::GivenTwiceDecidedLater: {
            const std::optional<Partner> twin = partner(p, t, {p});
            emit(p, a, t, Outcome::Verified);
            if (!twin) return;
            emit(twin->program, twin->adapter, t, Outcome::Verified);
            if (kind == Kind::GivenTwiceOneBackLater) {
                return_later(a, day + uniform(150, 300), other_program(p), OnReturn::FailedRetriedAtOnce);
            } else {
                retry_at(twin->program, twin->adapter, t + 1);  // run again at once at its own station
                return_later(a, day + 300, other_program(p));  // back ten months later elsewhere
            }
            return;
        }
        case Kind::BackFiveTimes: {
            emit(p, a, t, Outcome::Verified);
            std::vector<int> order(static_cast<std::size_t>(o_.stations));
            for (int q = 0; q < o_.stations; ++q) order[static_cast<std::size_t>(q)] = q;
            std::shuffle(order.begin(), order.end(), random_);
            for (int n = 1; n <= 5; ++n)
                return_later(a, day + 60 * n, order[static_cast<std::size_t>(n % o_.stations)],
                             n == 3 ? OnReturn::FailedRetriedIn13Days : OnReturn::Plain);
            return;
        }
        case Kind::RetriedElsewhereSameSecond: {
            const std::optional<int> there = other_free(p, t, {p});
            emit(p, a, t, Outcome::FailedWritten);
            if (!there) return retry_at(p, a, t + 1);
            programs_[p].next += 1;
            retry_at(*there, a, t);  // before the wait: the retry shares the second
            programs_[*there].next = t;
            return;
        }
        case Kind::ClockSetBack:
        case Kind::Count: return;
        }
    }

    // The sparse line's events, at a dense line's pace.
    void plain(int p, std::size_t a, std::int64_t t, int day) {
        const double u = dice();
        if (u < 0.25) {  // failed before writing, Enter pressed again
            emit(p, a, t, Outcome::FailedNothing);
            retry_at(p, a, t + 1);
        } else if (u < 0.55) {  // failed after the write landed
            emit(p, a, t, Outcome::FailedWritten);
            const double v = dice();
            if (v < 0.2) {
                programs_[p].free_at = t;  // before the wait: the retry shares the second
                retry_at(p, a, t);
                programs_[p].next = t;
            } else if (v < 0.4) {
                retry_at(p, a, t + 1);
            } else if (v < 0.7) {
                init(p, t + 2);  // INIT pressed, then the retry
                retry_at(p, a, t + 3);
            } else {
                retried_elsewhere(p, a, t + 1, {p});
            }
        } else if (u < 0.8) {  // Enter pressed again on a verified run
            emit(p, a, t, Outcome::Verified);
            retry_at(p, a, t + 1);
        } else if (u < 0.95) {  // returned weeks later
            emit(p, a, t, Outcome::Verified);
            return_later(a, day + uniform(20, 60), uniform(0, o_.stations - 1));
        } else {  // failed before writing, put aside till the next morning
            emit(p, a, t, Outcome::FailedNothing);
            return_later(a, day + 1, p);
        }
    }

    // Retried at once at a program at work (not one excluded); at its own when
    // none is. Not where the run before gave the number the adapter holds: that
    // run's adapter run again at once is what the logs say then.
    std::optional<int> retried_elsewhere(int p, std::size_t a, std::int64_t t, std::initializer_list<int> excluded) {
        std::vector<int> fit;
        for (int q = 0; q < o_.stations; ++q)
            if (programs_[q].in_shift && std::find(excluded.begin(), excluded.end(), q) == excluded.end() &&
                programs_[q].last_given != ledger_.current(a))
                fit.push_back(q);
        if (fit.empty()) {
            retry_at(p, a, t);
            return std::nullopt;
        }
        const int q = fit[static_cast<std::size_t>(uniform(0, static_cast<int>(fit.size()) - 1))];
        retry_at(q, a, t + uniform(0, 2));
        return q;
    }

    // After its last run verified, p runs an adapter that failed, then the one
    // written a minute or two ago elsewhere: the failed run's time rules it out.
    bool deliver_aside(int p, std::int64_t t) {
        const auto aside = std::find_if(asides_.begin(), asides_.end(),
                                        [&](const Aside& s) { return s.program == p && s.due <= t; });
        if (aside == asides_.end()) return false;
        const std::size_t written = aside->adapter;
        const std::optional<std::size_t> b = take(p);
        if (!b) return false;
        asides_.erase(aside);
        emit(p, *b, t, Outcome::FailedNothing);
        programs_[p].queue.push_front(*b);
        retry_at(p, written, t + 1);
        return true;
    }

    // A landed write, the clock set back two hours, INIT, the retry.
    void set_back(int p, std::size_t a, std::int64_t t) {
        set_back_done_ = true;
        ++world_.clock_set_backs;
        set_back_due_ = false;
        emit(p, a, t, Outcome::FailedWritten);
        programs_[p].offset -= 7200;
        init(p, t + 5);
        retry_at(p, a, t + 6);
    }

    Options o_;
    std::mt19937 random_;
    std::vector<Program> programs_;
    World world_;
    AdapterLedger ledger_;
    std::map<int, std::vector<Return>> returns_;  // by day
    std::map<std::pair<std::size_t, int>, OnReturn> on_return_;
    std::vector<Aside> asides_;
    std::map<std::pair<int, std::string>, int> owners_;  // (folder, file) -> program
    int set_back_program_ = -1;
    bool set_back_due_ = false, set_back_done_ = false;
};

}  // namespace simulated_line
