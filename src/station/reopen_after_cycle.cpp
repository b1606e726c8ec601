#include "reopen_after_cycle.h"

#include <algorithm>

#include "platform.h"

FT_STATUS open_when_back(const std::function<FT_STATUS()>& open, std::uint64_t wait_ended,
                         const std::function<void()>& before_wait) {
    const std::uint64_t deadline = wait_ended + kReopenDeadlineMilliseconds;
    // Attempts keep a fixed beat from the first one, so the time the calls
    // take does not add up; one that is late for its beat goes at once.
    std::uint64_t attempt_at = platform::steady_milliseconds();
    FT_STATUS status = open();
    while (status == FT_DEVICE_NOT_FOUND) {
        const std::uint64_t now = platform::steady_milliseconds();
        attempt_at = std::max(attempt_at + kReopenIntervalMilliseconds, now);
        if (attempt_at > deadline) break;
        // Lines added before the wait show, and an uncovered window is drawn again.
        before_wait();
        // This wait can last 10 s: messages other programs send are answered
        // in it (the session's end among them); the window holds back what
        // would start or close something until the run has ended.
        if (attempt_at > now) platform::wait_answering_sent_messages(static_cast<unsigned>(attempt_at - now));
        status = open();
    }
    return status;
}
