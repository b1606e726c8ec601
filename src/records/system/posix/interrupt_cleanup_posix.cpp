#include "system/interrupt_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>

namespace {

// A report and its companion at most are written at once.
constexpr int kSlots = 4;
std::atomic<const char*> g_paths[kSlots];
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");

extern "C" void remove_and_end(int signal) {
    for (std::atomic<const char*>& slot : g_paths)
        if (const char* path = slot.load()) (void)::unlink(path);  // nothing more can be done here
    // End as the signal ends a program, so that the shell or the scheduler
    // sees why; raised again once this handler returns.
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}

void install_handlers() {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before {};
        // Started with the signal ignored (a background job, nohup): it stays so.
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        // Without it an interrupted run leaves the file, and the next run clears it.
        (void)::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

RemovedIfInterrupted::RemovedIfInterrupted(const std::filesystem::path& path, int /*descriptor*/) : path_(path) {
    static std::once_flag installed;
    std::call_once(installed, install_handlers);
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
        const char* none = nullptr;
        if (g_paths[i].compare_exchange_strong(none, path_.c_str())) slot_ = i;
    }
}

void RemovedIfInterrupted::release() {
    if (slot_ >= 0) g_paths[slot_].store(nullptr);
    slot_ = -1;
}
