#include "book/source_choice.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// A group is read whole up to this many steps; a larger one (logs copied
// into a second folder, a clock that repeats an hour of numbers at ten
// stations) keeps every candidate and wide bounds rather than run for hours.
constexpr std::uint64_t kMostSteps = 2'000'000;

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

// One group of readers that share writers, read whole.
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
        slot_users_.assign(slot_count_, 0);
        slot_verified_.assign(slot_count_, 0);
        slot_count_read_.assign(slot_count_, 0);
        own_slot_.assign(members_.size(), -1);
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (const auto s = slot_of.find(reader(i).key); s != slot_of.end()) own_slot_[i] = static_cast<int>(s->second);
        possible_.assign(members_.size(), std::vector<bool>());
        for (std::size_t i = 0; i < members_.size(); ++i) possible_[i].assign(reader(i).candidates.size(), false);
        none_seen_.assign(members_.size(), false);
    }

    void read() {
        if (!walk(0)) {
            loose();
            return;
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            SourceAnswer& a = out_.answers[members_[i]];
            for (std::size_t c = 0; c < possible_[i].size(); ++c)
                if (possible_[i][c]) a.possible.push_back(c);
            a.none_possible = none_seen_[i];
            a.preferred = best_choice_[i];
            a.again = best_again_[i];
            if (a.possible.size() + (a.none_possible ? 1 : 0) > 1) ++out_.undecided;
        }
        out_.programmed_again.add(again_lo_, again_point_, again_hi_);
        out_.written.add(written_lo_, written_point_, written_hi_);
    }

private:
    const SourceReader& reader(std::size_t i) const { return all_[members_[i]]; }

    // False when the group is too large to read whole.
    bool walk(std::size_t i) {
        if (++steps_ > kMostSteps) return false;
        if (nones_ > best_nones_) return true;
        if (i == members_.size()) {
            leaf();
            return true;
        }
        const SourceReader& r = reader(i);
        for (std::size_t c = 0; c < r.candidates.size(); ++c) {
            const std::size_t s = slots_[i][c];
            // A failed run wrote one number; a verified run changed the number it read.
            if (slot_failed_[s] && slot_users_[s] > 0 && slot_count_read_[s] != r.count) continue;
            if (r.verified && slot_verified_[s] > 0) continue;
            ++slot_users_[s];
            slot_count_read_[s] = r.count;
            if (r.verified) ++slot_verified_[s];
            choice_[i] = static_cast<int>(c);
            const bool whole = walk(i + 1);
            --slot_users_[s];
            if (r.verified) --slot_verified_[s];
            if (!whole) return false;
        }
        // From no log read: only where nothing else fits.
        choice_[i] = -1;
        ++nones_;
        const bool whole = walk(i + 1);
        --nones_;
        return whole;
    }

    bool changes(std::size_t i) const {
        return reader(i).verified || (reader(i).may_write && own_slot_[i] >= 0 && slot_users_[own_slot_[i]] > 0);
    }

    // Whether the reading fits, and if so what it counts.
    void leaf() {
        // One run changes an adapter's number; its station reads that number no more after it.
        std::vector<int> changer(slot_count_, -1);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (choice_[i] < 0 || !changes(i)) continue;
            const std::size_t s = slots_[i][static_cast<std::size_t>(choice_[i])];
            if (changer[s] >= 0) return;
            changer[s] = static_cast<int>(i);
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (choice_[i] < 0 || changes(i)) continue;
            const std::size_t s = slots_[i][static_cast<std::size_t>(choice_[i])];
            const int c = changer[s];
            if (c < 0) continue;
            const SourceReader& by = reader(static_cast<std::size_t>(c));
            if (by.station == reader(i).station && reader(i).key > by.key) return;
            // A failed run's write given again by the run that read it is that
            // run's "New SN" now: one reading of it, not two.
            const bool before_it = by.station == reader(i).station && reader(i).key < by.key;
            if (slot_failed_[s] && by.verified && by.gave == reader(i).count && !before_it) return;
        }
        // Before: no circle of failed runs writing each other's numbers.
        std::vector<int> again(members_.size(), -1);  // -1 open, -2 on the way, 0, 1
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (!settle_again(i, again)) return;
        std::uint64_t programmed_again = 0, written = 0;
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (reader(i).verified && again[i] == 1) ++programmed_again;
        for (std::size_t s = 0; s < slot_count_; ++s)
            if (slot_failed_[s] && slot_users_[s] > 0) ++written;
        if (nones_ < best_nones_) {
            best_nones_ = nones_;
            found_ = false;
            for (auto& p : possible_) std::fill(p.begin(), p.end(), false);
            std::fill(none_seen_.begin(), none_seen_.end(), false);
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (choice_[i] < 0) {
                none_seen_[i] = true;
            } else {
                possible_[i][static_cast<std::size_t>(choice_[i])] = true;
            }
        }
        if (!found_) {
            found_ = true;
            best_choice_ = choice_;
            best_again_.assign(members_.size(), false);
            for (std::size_t i = 0; i < members_.size(); ++i) best_again_[i] = again[i] == 1;
            again_lo_ = again_point_ = again_hi_ = programmed_again;
            written_lo_ = written_point_ = written_hi_ = written;
            return;
        }
        again_lo_ = std::min(again_lo_, programmed_again), again_hi_ = std::max(again_hi_, programmed_again);
        written_lo_ = std::min(written_lo_, written), written_hi_ = std::max(written_hi_, written);
    }

    // Whether the adapter of reader I was verified before it; false on a circle.
    bool settle_again(std::size_t i, std::vector<int>& again) const {
        if (again[i] >= 0) return true;
        if (again[i] == -2) return false;
        if (choice_[i] < 0) {
            again[i] = 0;
            return true;
        }
        const SourceCandidate& c = reader(i).candidates[static_cast<std::size_t>(choice_[i])];
        if (!c.failed) {
            again[i] = 1;
            return true;
        }
        const int writer = slot_reader_[slots_[i][static_cast<std::size_t>(choice_[i])]];
        if (writer < 0) {
            again[i] = 0;
            return true;
        }
        again[i] = -2;
        if (!settle_again(static_cast<std::size_t>(writer), again)) return false;
        again[i] = again[static_cast<std::size_t>(writer)];
        return true;
    }

    // Too large to read whole: every candidate stays possible, the bounds
    // take every reading, and the first candidates give the count.
    void loose() {
        ++out_.groups_too_large;
        std::uint64_t verified = 0, surely_again = 0, point_again = 0;
        std::vector<bool> failed_slot(slot_count_, false);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const SourceReader& r = reader(i);
            SourceAnswer& a = out_.answers[members_[i]];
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
            if (std::none_of(r.candidates.begin(), r.candidates.end(), [](const SourceCandidate& c) { return c.failed; }))
                ++surely_again;
        }
        const auto failed = static_cast<std::uint64_t>(std::count(failed_slot.begin(), failed_slot.end(), true));
        out_.programmed_again.add(0, point_again, verified);
        (void)surely_again;
        out_.written.add(0, 0, failed);
    }

    const std::vector<SourceReader>& all_;
    const std::vector<std::size_t>& members_;
    SourceChoices& out_;
    std::unordered_map<std::uint64_t, std::size_t> reader_at_;
    std::vector<std::vector<std::size_t>> slots_;  // by reader and candidate
    std::size_t slot_count_ = 0;
    std::vector<int> slot_reader_;  // a failed candidate that is a reader of this group
    std::vector<bool> slot_failed_;
    std::vector<int> own_slot_;     // the slot a reader is as a writer, or -1
    std::vector<std::uint32_t> slot_users_, slot_verified_, slot_count_read_;
    std::vector<int> choice_;
    std::uint64_t steps_ = 0;
    std::size_t nones_ = 0, best_nones_ = std::numeric_limits<std::size_t>::max();
    bool found_ = false;
    std::vector<std::vector<bool>> possible_;
    std::vector<bool> none_seen_;
    std::vector<int> best_choice_;
    std::vector<bool> best_again_;
    std::uint64_t again_lo_ = 0, again_point_ = 0, again_hi_ = 0;
    std::uint64_t written_lo_ = 0, written_point_ = 0, written_hi_ = 0;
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
