/*
 * Sends each platform call to an installed replacement or, while its pointer is null, to the
 * system implementation. The pointers are looked up at every call, so a setter takes effect from
 * the next call on.
 */
#include "platform.h"

namespace platform {
namespace {
ClockFunction current_clock = nullptr;
SleepFunction current_sleep = nullptr;
SteadyClockFunction current_steady_clock = nullptr;
FileSystem* current_file_system = nullptr;
}  // namespace

LocalTime local_now() { return current_clock ? current_clock() : system_local_now(); }

void sleep_milliseconds(unsigned milliseconds) {
    if (current_sleep)
        current_sleep(milliseconds);
    else
        system_sleep_milliseconds(milliseconds);
}

// Shares the replacement with sleep_milliseconds, so one set_sleep covers both kinds of wait.
void wait_answering_sent_messages(unsigned milliseconds) {
    if (current_sleep)
        current_sleep(milliseconds);
    else
        system_wait_answering_sent_messages(milliseconds);
}

std::uint64_t steady_milliseconds() {
    return current_steady_clock ? current_steady_clock() : system_steady_milliseconds();
}

// Has no replacement pointer and goes straight to the system.
void repaint_windows() { system_repaint_windows(); }

ClockFunction set_clock(ClockFunction clock) {
    ClockFunction previous = current_clock;
    current_clock = clock;
    return previous;
}

SleepFunction set_sleep(SleepFunction sleep) {
    SleepFunction previous = current_sleep;
    current_sleep = sleep;
    return previous;
}

SteadyClockFunction set_steady_clock(SteadyClockFunction clock) {
    SteadyClockFunction previous = current_steady_clock;
    current_steady_clock = clock;
    return previous;
}

FileSystem& file_system() { return current_file_system ? *current_file_system : system_file_system(); }

// Only the pointer is kept and nothing is deleted here, so the object must outlive its use;
// passing the returned pointer back undoes the change.
FileSystem* set_file_system(FileSystem* fs) {
    FileSystem* previous = current_file_system;
    current_file_system = fs;
    return previous;
}

}  // namespace platform
