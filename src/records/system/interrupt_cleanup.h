// Files that an interrupted run removes: Ctrl-C and SIGTERM, and on Windows
// the console's Ctrl-C, Ctrl-Break and close. A killed run (SIGKILL, a
// scheduled task's time limit) leaves them; the next run clears those.
#pragma once

#include <filesystem>

class RemovedIfInterrupted {
public:
    // PATH as the system's calls take it; DESCRIPTOR open on it for writing.
    RemovedIfInterrupted(const std::filesystem::path& path, int descriptor);
    ~RemovedIfInterrupted() { release(); }
    RemovedIfInterrupted(const RemovedIfInterrupted&) = delete;
    RemovedIfInterrupted& operator=(const RemovedIfInterrupted&) = delete;

    // From now on an interruption leaves the file (it is about to be closed,
    // moved or removed).
    void release();

private:
    std::filesystem::path path_;
    int slot_ = -1;
};
