/*
 * Confirms the failure by replaying the whole sequence once, then looks for a short tail that
 * still fails, then cuts pieces out of what is left. `current` holds a list that has failed in a
 * replay, so the search can stop at the budget and still return a failing sequence.
 */
#include "shrink.h"

#include <algorithm>

namespace window_fuzz {

ShrinkResult shrink(const Sequence& failing, const std::function<bool(const Sequence&)>& fails, DWORD budget_ms) {
    ShrinkResult result{failing, 0, false};
    const DWORD start = GetTickCount();
    auto test = [&](const std::vector<Message>& messages) {
        ++result.replays;
        return fails(Sequence{failing.scenario, messages});
    };
    // The unsigned difference stays right when the tick count wraps. A replay under way is not cut
    // short.
    auto out_of_time = [&] { return GetTickCount() - start >= budget_ms; };

    if (!test(failing.messages)) return result;
    result.repeated = true;
    std::vector<Message> current = failing.messages;
    // Most faults come from the last few messages: try the tail first.
    for (size_t tail = 1; tail < current.size() && !out_of_time(); tail *= 4) {
        std::vector<Message> end(current.end() - static_cast<long>(tail), current.end());
        if (test(end)) {
            current = end;
            break;
        }
    }
    size_t pieces = 2;
    while (current.size() >= 2 && !out_of_time()) {
        const size_t size = current.size();
        pieces = std::min(pieces, size);
        bool reduced = false;
        for (size_t i = 0; i < pieces && !reduced && !out_of_time(); ++i) {
            // Size 5 in 2 pieces gives 0 to 2 and 2 to 5, so no message falls between pieces.
            const size_t from = size * i / pieces, to = size * (i + 1) / pieces;
            std::vector<Message> without(current.begin(), current.begin() + static_cast<long>(from));
            without.insert(without.end(), current.begin() + static_cast<long>(to), current.end());
            if (!without.empty() && test(without)) {
                current = without;
                pieces = std::max<size_t>(pieces - 1, 2);
                reduced = true;
            }
        }
        if (reduced) continue;
        // Here each piece was a single message and none could be dropped.
        if (pieces >= size) break;
        pieces = std::min(pieces * 2, size);
    }
    result.sequence.messages = current;
    return result;
}

}  // namespace window_fuzz
