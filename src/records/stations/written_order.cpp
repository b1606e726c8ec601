#include "stations/written_order.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

std::int64_t end_of(const FileSpan& span) { return std::max(*span.init, span.last.value_or(*span.init)); }

// One way the files so far may have been written: each era's end and how
// many files it holds, and what that way costs.
struct Way {
    std::vector<std::int64_t> starts;  // by era, in the order written: its first file's INIT
    std::vector<std::int64_t> ends;    // its last file's end
    std::vector<std::size_t> files;
    std::size_t out_of_order = 0;      // pairs of files written against the order of their names
    std::int64_t gaps = 0;             // seconds between each file and the one before on its era
    std::size_t step = 0;              // where in `steps` the last file's choice is
    std::vector<std::size_t> lasts;    // its last file, by name
    std::map<std::size_t, std::size_t> pinned;  // the era of each file a later one must be written after
    // How far the clock went back in all, from each era's end to the next one's start.
    std::int64_t set_back() const {
        std::int64_t back = 0;
        for (std::size_t e = 1; e < ends.size(); ++e) back += std::max<std::int64_t>(0, ends[e - 1] - starts[e]);
        return back;
    }
    auto cost() const { return std::make_tuple(ends.size(), set_back(), out_of_order, gaps); }
};

struct Step {
    std::size_t before = 0;  // the step of the file before, or none for the first
    std::size_t era = 0;
};

// Enough ways kept for the few eras a station's clock makes; a file that
// overlaps nothing leaves one.
constexpr std::size_t kWaysKept = 64;
// More eras than a clock set back now and then makes (a clock that starts
// at the same hour at every boot, its battery flat): each file simply goes
// on the era whose last file ended nearest before its INIT.
constexpr std::size_t kMostErasWeighed = 8;
// A retry after an INIT reads the failed run's write within minutes of it.
constexpr std::int64_t kRetryAfterInit = std::int64_t{10} * 60;

std::vector<std::size_t> eras_by_nearest_end(const std::vector<FileSpan>& spans) {
    std::vector<std::int64_t> ends;
    std::vector<std::size_t> era(spans.size());
    for (std::size_t f = 0; f < spans.size(); ++f) {
        std::optional<std::size_t> on;
        for (std::size_t e = 0; e < ends.size(); ++e)
            if (ends[e] <= *spans[f].init && (!on || ends[e] >= ends[*on])) on = e;
        if (!on) {
            on = ends.size();
            ends.emplace_back();
        }
        ends[*on] = end_of(spans[f]);
        era[f] = *on;
    }
    return era;
}

// For each file whose first run read a number later than its own INIT, the
// file after it by name that ended last before that number, within the
// minutes of a run (its last run failed, and wrote it): written before it.
// A file whose span holds the number is another clock's of that hour, no
// writer; nor is one that ended long before it (the number was another
// station's, given later).
std::map<std::size_t, std::size_t> read_after(const std::vector<FileSpan>& spans) {
    std::map<std::size_t, std::size_t> after;  // the file written before -> the file whose run read it
    for (std::size_t f = 0; f < spans.size(); ++f) {
        const auto& read = spans[f].first_read;
        if (!read || *read <= *spans[f].init) continue;
        std::optional<std::size_t> writer;
        for (std::size_t g = f + 1; g < spans.size() && *spans[g].init <= *read; ++g)
            if (end_of(spans[g]) < *read && *read - end_of(spans[g]) <= kRetryAfterInit) writer = g;
        if (writer) after[*writer] = f;
    }
    return after;
}

// The era of each file (in the order given), by the cheapest way.
std::vector<std::size_t> eras_of(const std::vector<FileSpan>& spans) {
    // A file a run read the time of is weighed right before that run's file,
    // which then can only go on a later era than it.
    const std::map<std::size_t, std::size_t> read_after_file = read_after(spans);
    std::map<std::size_t, std::size_t> writer_of;  // the reading file -> the file written before it
    for (const auto& [writer, reader] : read_after_file) writer_of[reader] = writer;
    // The files right after such a reading file by name whose first run read
    // a number of the minutes after the file before ended, before their own
    // INIT (a retry after an INIT), go with it: its era went on with them.
    std::map<std::size_t, std::vector<std::size_t>> carried;  // reading file -> its followers
    std::set<std::size_t> carried_along;
    for (const auto& [reader, writer] : writer_of) {
        for (std::size_t prev = reader, h = reader + 1; h < writer && writer_of.count(h) == 0 && read_after_file.count(h) == 0;
             prev = h++) {
            const auto& read = spans[h].first_read;
            if (!read || *spans[h].init < end_of(spans[prev]) || *read < end_of(spans[prev]) || *read > *spans[h].init ||
                *read - end_of(spans[prev]) > kRetryAfterInit)
                break;
            carried[reader].push_back(h);
            carried_along.insert(h);
        }
    }
    std::vector<std::size_t> sequence;
    for (std::size_t f = 0; f < spans.size(); ++f) {
        if (writer_of.count(f) == 0 && carried_along.count(f) == 0) sequence.push_back(f);
        if (const auto reader = read_after_file.find(f); reader != read_after_file.end()) {
            sequence.push_back(reader->second);
            for (const std::size_t h : carried[reader->second]) sequence.push_back(h);
        }
    }
    std::vector<Step> steps;
    std::vector<Way> ways{Way{}};
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    for (std::size_t k = 0; k < sequence.size(); ++k) {
        const std::size_t f = sequence[k];
        const std::int64_t init = *spans[f].init, end = end_of(spans[f]);
        const auto writer = writer_of.find(f);
        std::vector<Way> next;
        for (const Way& way : ways) {
            const std::size_t before = k == 0 ? kNone : way.step;
            auto go_on = [&](std::size_t era) {
                // After the era of the file it read the time of, and after
                // the files of its era by name.
                if (writer != writer_of.end() && era <= way.pinned.at(writer->second)) return;
                if (era < way.lasts.size() && way.lasts[era] > f) return;
                Way w = way;
                if (read_after_file.count(f) > 0) w.pinned[f] = era;
                if (era == w.ends.size()) {
                    w.starts.push_back(init);
                    w.ends.push_back(end);
                    w.files.push_back(0);
                    w.lasts.push_back(f);
                } else {
                    w.gaps += init - w.ends[era];
                    w.ends[era] = end;
                    w.lasts[era] = f;
                }
                // Every file already on a later era comes before this one by name.
                for (std::size_t later = era + 1; later < w.files.size(); ++later) w.out_of_order += w.files[later];
                ++w.files[era];
                w.step = steps.size();
                steps.push_back(Step{before, era});
                next.push_back(std::move(w));
            };
            for (std::size_t era = 0; era < way.ends.size(); ++era)
                if (way.ends[era] <= init) go_on(era);
            // A new era: where it overlaps every era the clock went back
            // before it; where it fits, the files after it may yet show that
            // it was the first after a set-back (one that went back further
            // than the era before began).
            go_on(way.ends.size());
        }
        std::sort(next.begin(), next.end(), [](const Way& a, const Way& b) { return a.cost() < b.cost(); });
        // Of ways that leave the eras alike, only the cheapest matters.
        ways.clear();
        for (Way& w : next) {
            if (ways.size() == kWaysKept) break;
            if (std::none_of(ways.begin(), ways.end(), [&](const Way& kept) {
                    return kept.ends == w.ends && kept.starts == w.starts && kept.files == w.files &&
                           kept.lasts == w.lasts && kept.pinned == w.pinned;
                }))
                ways.push_back(std::move(w));
        }
        if (ways.empty() || ways.front().ends.size() > kMostErasWeighed) return eras_by_nearest_end(spans);
    }
    std::vector<std::size_t> era(spans.size());
    if (spans.empty()) return era;
    std::size_t at = ways.front().step;
    for (std::size_t k = sequence.size(); k-- > 0; at = steps[at].before) era[sequence[k]] = steps[at].era;
    return era;
}

}  // namespace

bool spans_overlap(const std::vector<FileSpan>& spans) {
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    for (const FileSpan& span : spans) {
        if (!span.init) continue;
        if (*span.init < latest) return true;
        latest = std::max(latest, end_of(span));
    }
    return false;
}

std::vector<std::size_t> written_order(const std::vector<FileSpan>& spans) {
    // The files with a stamp; one without follows the stamped file before it by name.
    std::vector<std::size_t> stamped;
    std::vector<std::vector<std::size_t>> followers(spans.size() + 1);  // by stamped file, the last: before any
    for (std::size_t f = 0; f < spans.size(); ++f) {
        if (spans[f].init) {
            stamped.push_back(f);
        } else {
            followers[stamped.empty() ? spans.size() : stamped.back()].push_back(f);
        }
    }
    std::vector<std::size_t> in_order = stamped;
    const bool read_from_later_time = std::any_of(spans.begin(), spans.end(), [](const FileSpan& span) {
        return span.init && span.first_read && *span.first_read > *span.init;
    });
    if (spans_overlap(spans) || read_from_later_time) {
        std::vector<FileSpan> of_stamped;
        of_stamped.reserve(stamped.size());
        for (const std::size_t f : stamped) of_stamped.push_back(spans[f]);
        const std::vector<std::size_t> era = eras_of(of_stamped);
        std::vector<std::size_t> by_era(stamped.size());
        for (std::size_t i = 0; i < by_era.size(); ++i) by_era[i] = i;
        std::stable_sort(by_era.begin(), by_era.end(), [&](std::size_t a, std::size_t b) { return era[a] < era[b]; });
        for (std::size_t i = 0; i < by_era.size(); ++i) in_order[i] = stamped[by_era[i]];
    }
    std::vector<std::size_t> order(followers[spans.size()]);
    for (const std::size_t f : in_order) {
        order.push_back(f);
        order.insert(order.end(), followers[f].begin(), followers[f].end());
    }
    return order;
}
