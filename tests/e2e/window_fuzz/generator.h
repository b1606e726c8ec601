// Draws what the window fuzzer does next from a seeded random source: the
// messages a user, another program or a keyboard layout can send, and the
// simulated driver's scenario with its injected failures.
#pragma once

#include "message.h"

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace window_fuzz {

// Where the station's controls are, in the window's client coordinates.
struct Layout {
    SIZE client{};
    std::vector<std::pair<Target, RECT>> controls;
};

class Generator {
public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    std::string scenario();
    // `focused`: which of the station's windows has the focus now; keys go
    // there mostly, as a keyboard's do.
    Message next(const Layout& layout, Target focused);
    // While a run waits for its adapter: what other programs send (answered
    // in the wait), texts set, paints and resizes; nothing that acts once the
    // run has ended.
    Message in_wait();

private:
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N>
    T pick(const T (&items)[N]) { return items[below(static_cast<int>(N))]; }
    template <class T>
    T pick(const std::vector<T>& items) { return items[static_cast<size_t>(below(static_cast<int>(items.size())))]; }
    template <class T>
    T pick(std::initializer_list<T> items) { return items.begin()[below(static_cast<int>(items.size()))]; }
    // Any window a message may name; the station's own windows receive them.
    Target any_target() { return pick(all_targets()); }
    Target station_window() { return pick(station_windows()); }

    Message command();
    Message key(Target focused);
    Message character(Target focused);
    Message set_text();
    Message click(const Layout& layout);
    Message focus_change();
    Message paint();
    Message resize();
    Message ctlcolor();
    Message other_program();
    std::string late_adapter();

    std::mt19937_64 random_;
};

}  // namespace window_fuzz
