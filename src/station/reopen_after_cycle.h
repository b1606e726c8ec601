// Opening the adapter again after its power cycle. To Windows the adapter
// that comes back is a new device; unless the line PC ties devices to ports,
// Windows installs its driver first and the library reports "not found" for
// a while. So that answer is retried until the adapter is back or a deadline
// has passed; any other answer is final.
#pragma once

#include <cstdint>
#include <functional>

#include "ftd2xx.h"

inline constexpr unsigned kReopenIntervalMilliseconds = 250;
// Counted from the end of the wait after the cycle.
inline constexpr std::uint64_t kReopenDeadlineMilliseconds = 10000;

// Calls `open` at once and, while it answers FT_DEVICE_NOT_FOUND, again
// every 250 ms (at once when an attempt took longer), as long as the attempt
// starts within 10 s of `wait_ended` (a time of platform::steady_milliseconds).
// `before_wait` runs before each wait for the next attempt (the window shows
// what the run has reported), and messages other programs send are answered
// while it waits. Returns the last answer.
FT_STATUS open_when_back(const std::function<FT_STATUS()>& open, std::uint64_t wait_ended,
                         const std::function<void()>& before_wait);
