// One output made by several threads side by side: piece N is written once
// every piece before it has been, so the output's bytes are in the same order
// whatever the threads' speed. A piece is written in parts as it grows, so
// that no thread holds more than a part of it while it waits for its turn.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class OrderedPieces {
public:
    // WRITE: false once the output has failed (a full disk); then every
    // thread stops.
    explicit OrderedPieces(std::function<bool(std::string_view)> write) : write_(std::move(write)) {}

    // Writes TEXT as a part of piece N, waiting for its turn, and clears it;
    // false when the output stopped.
    bool write(std::uint32_t n, std::string& text);
    // Piece N is complete: what is left of it is written, then the next
    // piece's turn comes.
    bool finish(std::uint32_t n, std::string& text);
    // Every waiting thread returns false (a thread failed, or the output).
    void stop();
    bool stopped();

private:
    bool wait_for_turn(std::uint32_t n);

    std::function<bool(std::string_view)> write_;
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint32_t next_ = 0;
    bool stopped_ = false;
};
