#include "book/source_choice.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

namespace {

// A group is read up to this many steps in all; past them (logs copied
// into a second folder, a clock that repeats an hour of numbers at ten
// stations) the choices not yet settled stay possible, and a group whose
// first reading was not found keeps every candidate and wide bounds,
// rather than run for hours.
constexpr std::uint64_t kMostSteps = 4'000'000;
// One search for a reading that makes a given choice: past this many steps
// the choice is kept possible rather than proved impossible.
constexpr std::uint64_t kStepsPerSearch = 20'000;

class Groups {
public:
    std::size_t id(std::uint64_t key) {
        const auto [at, added] = ids_.emplace(key, parent_.size());
        if (added) parent_.push_back(parent_.size());
        return at->second;
    }
    std::size_t root(std::size_t n) {
        while (parent_[n] != n) n = parent_[n] = parent_[parent_[n]];
        return n;
    }
    void join(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

private:
    std::unordered_map<std::uint64_t, std::size_t> ids_;
    std::vector<std::size_t> parent_;
};

// One group of readers that share writers, read whole: a reading that fits
// is searched for first (the preferred one: each reader's candidates in
// their order), then, for every choice no reading found so far makes, one
// that makes it. The bounds follow from what each reader may have read.
class GroupReading {
public:
    GroupReading(const std::vector<SourceReader>& all, const std::vector<std::size_t>& members, SourceChoices& out)
        : all_(all), members_(members), out_(out), choice_(members.size(), -1) {
        std::unordered_map<std::uint64_t, std::size_t> slot_of;
        for (std::size_t i = 0; i < members_.size(); ++i) reader_at_.emplace(reader(i).key, i);
        slots_.resize(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i)
            for (const SourceCandidate& c : reader(i).candidates) {
                const auto [at, added] = slot_of.emplace(c.key, slot_count_);
                if (added) {
                    ++slot_count_;
                    const auto r = reader_at_.find(c.key);
                    slot_reader_.push_back(c.failed && r != reader_at_.end() ? static_cast<int>(r->second) : -1);
                    slot_failed_.push_back(c.failed);
                }
                slots_[i].push_back(at->second);
            }
        own_slot_.assign(members_.size(), -1);
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (const auto s = slot_of.find(reader(i).key); s != slot_of.end()) own_slot_[i] = static_cast<int>(s->second);
        possible_.resize(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) possible_[i].assign(reader(i).candidates.size(), false);
        none_seen_.assign(members_.size(), false);
        users_of_slot_.resize(slot_count_);
        for (std::size_t i = 0; i < members_.size(); ++i)
            for (const std::size_t slot : slots_[i])
                if (users_of_slot_[slot].empty() || users_of_slot_[slot].back() != i) users_of_slot_[slot].push_back(i);
        changer_.resize(slot_count_);
        again_.resize(members_.size());
    }

    void read() {
        // The fewest runs from no log read that let a reading fit.
        for (none_budget_ = 0;; ++none_budget_) {
            const Outcome found = search();
            if (found == Outcome::Found) break;
            if (found == Outcome::TooLarge || none_budget_ == members_.size()) {
                loose();
                return;
            }
        }
        const std::vector<int> preferred = choice_;
        std::uint64_t point_again = 0, point_written = 0;
        settle_counts(point_again, point_written);
        std::vector<bool> preferred_again(members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) preferred_again[i] = again_[i] == 1;
        mark();
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const int last = static_cast<int>(reader(i).candidates.size());
            for (int c = -1; c < last; ++c) {
                if (c < 0 ? none_seen_[i] || none_budget_ == 0 : possible_[i][static_cast<std::size_t>(c)]) continue;
                forced_reader_ = static_cast<int>(i), forced_choice_ = c;
                // Past the group's steps every choice not yet settled stays possible.
                const Outcome found = steps_ > kMostSteps ? Outcome::TooLarge : search();
                forced_reader_ = -1;
                if (found == Outcome::Found) {
                    mark();
                } else if (found == Outcome::TooLarge) {
                    // Not shown to be impossible in its share of steps: kept possible.
                    if (c < 0) {
                        none_seen_[i] = true;
                    } else {
                        possible_[i][static_cast<std::size_t>(c)] = true;
                    }
                }
            }
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            SourceAnswer& a = out_.answers[members_[i]];
            for (std::size_t c = 0; c < possible_[i].size(); ++c)
                if (possible_[i][c]) a.possible.push_back(c);
            a.none_possible = none_seen_[i];
            a.preferred = preferred[i];
            a.again = preferred_again[i];
            if (a.possible.size() + (a.none_possible ? 1 : 0) > 1) ++out_.undecided;
        }
        bounds(point_again, point_written);
    }

private:
    enum class Outcome { Found, None, TooLarge };

    const SourceReader& reader(std::size_t i) const { return all_[members_[i]]; }

    Outcome search() {
        search_steps_ = 0;
        slot_users_.assign(slot_count_, 0);
        slot_verified_.assign(slot_count_, 0);
        slot_count_read_.assign(slot_count_, 0);
        slot_changers_.assign(slot_count_, 0);
        std::fill(choice_.begin(), choice_.end(), -1);
        assigned_.assign(members_.size(), false);
        nones_ = 0;
        return walk(0);
    }

    // Reader I takes slot S (or gives it back: STEP -1); false when an
    // adapter's number would be changed twice. A reader changes its
    // adapter's number when it is verified or when another reader took its
    // write, so taking a failed reader's slot makes that reader a changer.
    bool take(std::size_t i, std::size_t s, int step) {
        bool fits = true;
        slot_users_[s] = static_cast<std::uint32_t>(static_cast<int>(slot_users_[s]) + step);
        const int writer = slot_reader_[s];
        if (writer >= 0 && assigned_[static_cast<std::size_t>(writer)] && choice_[static_cast<std::size_t>(writer)] >= 0 &&
            !reader(static_cast<std::size_t>(writer)).verified &&
            ((step > 0 && slot_users_[s] == 1) || (step < 0 && slot_users_[s] == 0))) {
            const std::size_t t = slots_[static_cast<std::size_t>(writer)][static_cast<std::size_t>(choice_[static_cast<std::size_t>(writer)])];
            slot_changers_[t] = static_cast<std::uint32_t>(static_cast<int>(slot_changers_[t]) + step);
            fits = slot_changers_[t] <= 1;
        }
        const bool changer = reader(i).verified || (reader(i).may_write && own_slot_[i] >= 0 && slot_users_[own_slot_[i]] > 0);
        if (changer) {
            slot_changers_[s] = static_cast<std::uint32_t>(static_cast<int>(slot_changers_[s]) + step);
            fits = fits && slot_changers_[s] <= 1;
        }
        return fits;
    }

    Outcome walk(std::size_t i) {
        if (++steps_ > kMostSteps || ++search_steps_ > kStepsPerSearch) return Outcome::TooLarge;
        if (i == members_.size()) return fits() ? Outcome::Found : Outcome::None;
        const SourceReader& r = reader(i);
        const bool forced = forced_reader_ == static_cast<int>(i);
        for (std::size_t c = 0; c < r.candidates.size(); ++c) {
            if (forced && forced_choice_ != static_cast<int>(c)) continue;
            const std::size_t s = slots_[i][c];
            if (!open_to(r, s)) continue;
            choice_[i] = static_cast<int>(c);
            assigned_[i] = true;
            const std::uint32_t count_before = slot_count_read_[s];
            slot_count_read_[s] = r.count;
            if (r.verified) ++slot_verified_[s];
            Outcome next = Outcome::None;
            if (take(i, s, +1) && later_readers_can_choose(i, s)) next = walk(i + 1);
            if (next == Outcome::Found) return next;
            take(i, s, -1);
            if (r.verified) --slot_verified_[s];
            slot_count_read_[s] = count_before;
            assigned_[i] = false;
            choice_[i] = -1;
            if (next == Outcome::TooLarge) return next;
        }
        // From no log read: only where nothing else fits.
        if ((forced && forced_choice_ != -1) || nones_ >= none_budget_) return Outcome::None;
        choice_[i] = -1;
        assigned_[i] = true;
        ++nones_;
        const Outcome next = walk(i + 1);
        if (next == Outcome::Found) return next;
        --nones_;
        assigned_[i] = false;
        return next;
    }

    // Whether slot S, as taken so far, may give reader R its number: a failed
    // run wrote one number; a verified run changed the number it read.
    bool open_to(const SourceReader& r, std::size_t s) const {
        if (slot_failed_[s] && slot_users_[s] > 0 && slot_count_read_[s] != r.count) return false;
        return !(r.verified && slot_verified_[s] > 0);
    }

    // Whether reader J, not yet assigned, can take its candidate C as things
    // stand. A step of the group's too: a group's time stays bounded.
    bool can_take(std::size_t j, std::size_t c) {
        ++steps_;
        const SourceReader& r = reader(j);
        const std::size_t s = slots_[j][c];
        if (!open_to(r, s)) return false;
        choice_[j] = static_cast<int>(c);
        assigned_[j] = true;
        const bool fits = take(j, s, +1);
        take(j, s, -1);
        assigned_[j] = false;
        choice_[j] = -1;
        return fits;
    }

    // Looking one step ahead once reader I has taken slot S: every later
    // reader that shares a slot with it (S, I's own write, which now has its
    // source, or the write of a failed run that read from S) still has a
    // choice, or may come from no log. It only prunes what no reading could
    // complete, so the first reading found is the same; without it a
    // conflict at the last reader is found again under every choice of the
    // readers between.
    bool later_readers_can_choose(std::size_t i, std::size_t s) {
        if (nones_ < none_budget_) return true;
        auto all_can = [&](std::size_t slot) {
            for (const std::size_t j : users_of_slot_[slot]) {
                if (j <= i || assigned_[j]) continue;
                const bool forced = forced_reader_ == static_cast<int>(j);
                bool any = false;
                for (std::size_t c = 0; c < slots_[j].size() && !any; ++c)
                    if (!forced || forced_choice_ == static_cast<int>(c)) any = can_take(j, c);
                if (!any) return false;
            }
            return true;
        };
        if (!all_can(s) || (own_slot_[i] >= 0 && !all_can(static_cast<std::size_t>(own_slot_[i])))) return false;
        // A failed run that read from S becomes its changer once its own
        // write is read: those who may read that write are touched too.
        for (const std::size_t w : users_of_slot_[s]) {
            if (w == i || !assigned_[w] || choice_[w] < 0 || reader(w).verified || own_slot_[w] < 0) continue;
            if (slots_[w][static_cast<std::size_t>(choice_[w])] == s && !all_can(static_cast<std::size_t>(own_slot_[w])))
                return false;
        }
        return true;
    }

    bool changes(std::size_t i) const {
        return reader(i).verified || (reader(i).may_write && own_slot_[i] >= 0 && slot_users_[own_slot_[i]] > 0);
    }

    // Whether the choices made fit together.
    bool fits() {
        // One run changes an adapter's number; its station reads that number no more after it.
        std::fill(changer_.begin(), changer_.end(), -1);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (choice_[i] < 0 || !changes(i)) continue;
            const std::size_t s = slots_[i][static_cast<std::size_t>(choice_[i])];
            if (changer_[s] >= 0) return false;
            changer_[s] = static_cast<int>(i);
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (choice_[i] < 0 || changes(i)) continue;
            const std::size_t s = slots_[i][static_cast<std::size_t>(choice_[i])];
            const int c = changer_[s];
            if (c < 0) continue;
            const SourceReader& by = reader(static_cast<std::size_t>(c));
            if (by.station == reader(i).station && reader(i).key > by.key) return false;
            // A failed run's write given again by the run that read it is that
            // run's "New SN" now: one reading of it, not two.
            const bool before_it = by.station == reader(i).station && reader(i).key < by.key;
            if (slot_failed_[s] && by.verified && by.gave == reader(i).count && !before_it) return false;
        }
        // No circle of failed runs writing each other's numbers.
        std::fill(again_.begin(), again_.end(), -1);
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (!settle_again(i)) return false;
        return true;
    }

    // Whether the adapter of reader I was verified before it; false on a circle.
    bool settle_again(std::size_t i) {
        if (again_[i] >= 0) return true;
        if (again_[i] == -2) return false;
        if (choice_[i] < 0) {
            again_[i] = 0;
            return true;
        }
        const std::size_t s = slots_[i][static_cast<std::size_t>(choice_[i])];
        if (!slot_failed_[s] || slot_reader_[s] < 0) {
            again_[i] = slot_failed_[s] ? 0 : 1;
            return true;
        }
        const auto writer = static_cast<std::size_t>(slot_reader_[s]);
        again_[i] = -2;
        if (!settle_again(writer)) return false;
        again_[i] = again_[writer];
        return true;
    }

    // The counts of the reading just found (its again_ is settled).
    void settle_counts(std::uint64_t& programmed_again, std::uint64_t& written) {
        std::vector<bool> used(slot_count_, false);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (reader(i).verified && again_[i] == 1) ++programmed_again;
            if (choice_[i] >= 0) used[slots_[i][static_cast<std::size_t>(choice_[i])]] = true;
        }
        for (std::size_t s = 0; s < slot_count_; ++s)
            if (slot_failed_[s] && used[s]) ++written;
    }

    void mark() {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (choice_[i] < 0) {
                none_seen_[i] = true;
            } else {
                possible_[i][static_cast<std::size_t>(choice_[i])] = true;
            }
        }
    }

    // Whether reader I's adapter may have been (MAY) or surely was (!MAY)
    // verified before, over every choice it may have made.
    bool again_over_choices(std::size_t i, bool may, std::vector<int>& memo) const {
        if (memo[i] >= 0) return memo[i] == 1;
        if (memo[i] == -2) return may;  // a circle fits no reading
        memo[i] = -2;
        bool any = false, all = !none_seen_[i];
        for (std::size_t c = 0; c < possible_[i].size(); ++c) {
            if (!possible_[i][c]) continue;
            const std::size_t s = slots_[i][c];
            bool again = !slot_failed_[s];
            if (slot_failed_[s] && slot_reader_[s] >= 0)
                again = again_over_choices(static_cast<std::size_t>(slot_reader_[s]), may, memo);
            any = any || again;
            all = all && again;
        }
        memo[i] = (may ? any : all) ? 1 : 0;
        return memo[i] == 1;
    }

    void bounds(std::uint64_t point_again, std::uint64_t point_written) {
        std::vector<int> may(members_.size(), -1), must(members_.size(), -1);
        std::uint64_t again_lo = 0, again_hi = 0;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (!reader(i).verified) continue;
            again_lo += again_over_choices(i, false, must) ? 1 : 0;
            again_hi += again_over_choices(i, true, may) ? 1 : 0;
        }
        // A failed run surely wrote what a reader could only have read from it.
        std::vector<bool> surely(slot_count_, false), maybe(slot_count_, false);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            std::size_t n = 0, last = 0;
            for (std::size_t c = 0; c < possible_[i].size(); ++c)
                if (possible_[i][c]) ++n, last = slots_[i][c], maybe[slots_[i][c]] = true;
            if (n == 1 && !none_seen_[i]) surely[last] = true;
        }
        std::uint64_t written_lo = 0, written_hi = 0;
        for (std::size_t s = 0; s < slot_count_; ++s)
            if (slot_failed_[s]) written_lo += surely[s] ? 1 : 0, written_hi += maybe[s] ? 1 : 0;
        // Each number that only failed runs can have written took a failed run of its own.
        std::set<std::uint32_t> only_written;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            bool all_failed = !none_seen_[i], any = false;
            for (std::size_t c = 0; c < possible_[i].size(); ++c)
                if (possible_[i][c]) any = true, all_failed = all_failed && slot_failed_[slots_[i][c]];
            if (any && all_failed) only_written.insert(reader(i).count);
        }
        written_lo = std::max<std::uint64_t>(written_lo, only_written.size());
        out_.programmed_again.add(std::min(again_lo, point_again), point_again, std::max(again_hi, point_again));
        out_.written.add(std::min(written_lo, point_written), point_written, std::max(written_hi, point_written));
    }

    // Too large to read whole: every candidate stays possible, the bounds
    // take every reading, and the first candidates give the count.
    void loose() {
        ++out_.groups_too_large;
        std::uint64_t verified = 0, point_again = 0;
        std::vector<bool> failed_slot(slot_count_, false);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const SourceReader& r = reader(i);
            SourceAnswer& a = out_.answers[members_[i]];
            a.possible.clear();
            for (std::size_t c = 0; c < r.candidates.size(); ++c) {
                a.possible.push_back(c);
                if (r.candidates[c].failed) failed_slot[slots_[i][c]] = true;
            }
            a.none_possible = true;
            a.preferred = 0;
            a.again = !r.candidates[0].failed;
            ++out_.undecided;
            if (!r.verified) continue;
            ++verified;
            point_again += a.again ? 1 : 0;
        }
        const auto failed = static_cast<std::uint64_t>(std::count(failed_slot.begin(), failed_slot.end(), true));
        out_.programmed_again.add(0, point_again, verified);
        out_.written.add(0, 0, failed);
    }

    const std::vector<SourceReader>& all_;
    const std::vector<std::size_t>& members_;
    SourceChoices& out_;
    std::unordered_map<std::uint64_t, std::size_t> reader_at_;
    std::vector<std::vector<std::size_t>> slots_;  // by reader and candidate
    std::vector<std::vector<std::size_t>> users_of_slot_;  // the readers with it among their candidates
    std::size_t slot_count_ = 0;
    std::vector<int> slot_reader_;  // a failed candidate that is a reader of this group
    std::vector<bool> slot_failed_;
    std::vector<int> own_slot_;     // the slot a reader is as a writer, or -1
    std::vector<std::uint32_t> slot_users_, slot_verified_, slot_count_read_, slot_changers_;
    std::vector<bool> assigned_;
    std::vector<int> choice_;
    std::vector<int> changer_, again_;  // scratch of fits()
    std::uint64_t steps_ = 0, search_steps_ = 0;
    std::size_t nones_ = 0, none_budget_ = 0;
    int forced_reader_ = -1, forced_choice_ = 0;
    std::vector<std::vector<bool>> possible_;
    std::vector<bool> none_seen_;
};

}  // namespace

SourceChoices choose_sources(const std::vector<SourceReader>& readers) {
    SourceChoices out;
    out.answers.resize(readers.size());
    Groups groups;
    for (const SourceReader& r : readers) {
        const std::size_t self = groups.id(r.key);
        for (const SourceCandidate& c : r.candidates) groups.join(self, groups.id(c.key));
    }
    std::unordered_map<std::size_t, std::vector<std::size_t>> members;
    std::vector<std::size_t> order;  // of the groups, by their first reader
    for (std::size_t i = 0; i < readers.size(); ++i) {
        if (readers[i].candidates.empty()) {
            out.answers[i].none_possible = true;
            continue;
        }
        std::vector<std::size_t>& group = members[groups.root(groups.id(readers[i].key))];
        if (group.empty()) order.push_back(groups.root(groups.id(readers[i].key)));
        group.push_back(i);
    }
    for (const std::size_t g : order) GroupReading(readers, members[g], out).read();
    return out;
}
