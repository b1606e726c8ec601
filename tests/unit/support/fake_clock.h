// A local clock for tests: stands still until a test, or the station's
// blocking sleep, moves it on. Its steady clock moves with it, except where a
// test sets the local time (a clock set back).
#pragma once

#include <cstdint>
#include <vector>

#include "platform.h"

namespace fake_clock {

// Installs the fake clock, steady clock and sleep at `start`; uninstall
// restores the real ones.
void install(const platform::LocalTime& start);
void uninstall();

void set(const platform::LocalTime& time);
void advance_milliseconds(long long milliseconds);
platform::LocalTime now();
// Milliseconds slept and advanced since install.
std::uint64_t steady_milliseconds();
// Every sleep the code asked for, in milliseconds.
const std::vector<unsigned>& sleeps();

platform::LocalTime at(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);

}  // namespace fake_clock
