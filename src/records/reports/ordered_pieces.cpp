/*
 * Hands the output from one thread to the next: a caller blocks until next_ reaches its piece
 * number, writes with the lock released, and finish moves next_ on by one, so piece numbers must
 * run from 0 without a gap.
 */
#include "reports/ordered_pieces.h"

bool OrderedPieces::wait_for_turn(std::uint32_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [&] { return stopped_ || next_ == n; });
    return !stopped_;
}

bool OrderedPieces::write(std::uint32_t n, std::string& text) {
    if (!wait_for_turn(n)) return false;
    // Its turn lasts until it finishes: no lock while the system writes.
    const bool written = text.empty() || write_(text);
    text.clear();
    if (!written) stop();
    return written;
}

bool OrderedPieces::finish(std::uint32_t n, std::string& text) {
    if (!write(n, text)) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++next_;
    }
    turn_.notify_all();
    return true;
}

void OrderedPieces::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so that no waiter can test the condition just before and then miss
        // the notification.
        stopped_ = true;
    }
    turn_.notify_all();
}

bool OrderedPieces::stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}
