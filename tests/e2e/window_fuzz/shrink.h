// Shortens a message sequence that makes the station fail, replaying each
// candidate on a fresh station (delta debugging: drop halves, then smaller
// pieces, while the same kind of failure still shows).
#pragma once

#include "message.h"
#include "session.h"

#include <functional>

namespace window_fuzz {

struct ShrinkResult {
    Sequence sequence;
    size_t replays = 0;
    bool repeated = false;  // the whole sequence failed again on a fresh station
};

// `fails` replays a candidate; it stops trying once `budget_ms` have passed.
ShrinkResult shrink(const Sequence& failing, const std::function<bool(const Sequence&)>& fails, DWORD budget_ms);

}  // namespace window_fuzz
