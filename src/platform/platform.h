// The few operating-system services the station needs: local time, a blocking
// sleep, a wait that answers other programs, a steady clock, repainting while
// it waits and the log file's
// directory and file. Each sits behind a seam that
// tests replace; the real implementations live in win32/ and posix/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The current local wall-clock time (not UTC).
LocalTime local_now();
// Blocks the calling thread.
void sleep_milliseconds(unsigned milliseconds);
// Blocks the calling thread like sleep_milliseconds, but meanwhile the
// messages other threads and programs send to its windows are answered (the
// end of the session asks every window and takes one that has not answered
// within 5 s as hung). Input and posted messages stay in the queue. Under a
// replaced sleep (set_sleep) this is that sleep.
void wait_answering_sent_messages(unsigned milliseconds);
// Milliseconds of a clock that only runs forward (not the wall clock, which
// may be set back); for measuring waits.
std::uint64_t steady_milliseconds();
// Paints what is waiting to be painted in the calling thread's windows,
// taking no input and no message sent by another thread, so nothing else of
// the program runs meanwhile.
void repaint_windows();

struct WriteResult {
    std::size_t written = 0;
    std::uint32_t error_code = 0;  // the system's error code when the write failed, else 0
    bool ok = true;               // the call itself succeeded
};

class File {
public:
    virtual ~File() = default;
    // One direct, unbuffered write to the operating system.
    virtual WriteResult write(const void* data, std::size_t size) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Result deliberately not reported: an existing directory is fine and any
    // other failure shows up when the file is created.
    virtual void create_directory(const std::string& path) = 0;
    // Opens the file for reading and writing, shared for reading only,
    // creating it if absent; writing continues at its end and goes through
    // to the disk (a write returns once its bytes are on the disk). Null when
    // it cannot be opened.
    virtual std::unique_ptr<File> open_for_append(const std::string& path) = 0;
};

// Seams. Each setter returns the previous implementation; null restores the real one.
using ClockFunction = LocalTime (*)();
using SleepFunction = void (*)(unsigned);
using SteadyClockFunction = std::uint64_t (*)();
ClockFunction set_clock(ClockFunction clock);
SleepFunction set_sleep(SleepFunction sleep);
SteadyClockFunction set_steady_clock(SteadyClockFunction clock);
FileSystem& file_system();
FileSystem* set_file_system(FileSystem* fs);

// The real implementations, provided per platform.
LocalTime system_local_now();
void system_sleep_milliseconds(unsigned milliseconds);
void system_wait_answering_sent_messages(unsigned milliseconds);
std::uint64_t system_steady_milliseconds();
void system_repaint_windows();
FileSystem& system_file_system();

}  // namespace platform
