// The console's events come on a thread of their own while the run goes on;
// the file, open there, cannot be deleted by name. Its handle is marked
// instead: the file goes when the process ends and the handle is closed.
#include "system/interrupt_cleanup.h"

#include <io.h>
#include <windows.h>

#include <atomic>
#include <mutex>

namespace {

// A report and its companion at most are written at once.
constexpr int kSlots = 4;
std::atomic<HANDLE> g_files[kSlots];

BOOL WINAPI mark_for_removal(DWORD /*event*/) {
    for (std::atomic<HANDLE>& slot : g_files) {
        if (HANDLE file = slot.load()) {
            FILE_DISPOSITION_INFO gone{TRUE};
            (void)SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);  // nothing more to do
        }
    }
    return FALSE;  // the next handler, in the end the system's: the process ends
}

}  // namespace

RemovedIfInterrupted::RemovedIfInterrupted(const std::filesystem::path& path, int descriptor) : path_(path) {
    static std::once_flag installed;
    // Without it an interrupted run leaves the file, and the next run clears it.
    std::call_once(installed, [] { (void)SetConsoleCtrlHandler(mark_for_removal, TRUE); });
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    if (file == INVALID_HANDLE_VALUE) return;
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
        HANDLE none = nullptr;
        if (g_files[i].compare_exchange_strong(none, file)) slot_ = i;
    }
}

void RemovedIfInterrupted::release() {
    if (slot_ >= 0) g_files[slot_].store(nullptr);
    slot_ = -1;
}
