#include <windows.h>

#include <system_error>

#include "../platform.h"

namespace platform {
namespace {

class Win32File final : public File {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    ~Win32File() override { CloseHandle(handle_); }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    WriteResult write(const void* data, std::size_t size) override {
        WriteResult result;
        DWORD written = 0;
        result.ok = WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr) != 0;
        result.written = written;
        if (!result.ok) result.error_code = GetLastError();
        return result;
    }

private:
    HANDLE handle_;
};

class Win32FileSystem final : public FileSystem {
public:
    void create_directory(const std::string& path) override { CreateDirectoryA(path.c_str(), nullptr); }

    std::unique_ptr<File> open_for_append(const std::string& path) override {
        // Shared for reading only: the line's record report may read the
        // production record while we hold it, nobody else may write into it.
        // Write-through: a line is on the disk when its write returns, so
        // that it survives a power cut a moment later.
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        if (SetFilePointer(handle, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
            GetLastError() != NO_ERROR) {
            CloseHandle(handle);
            return nullptr;
        }
        return std::make_unique<Win32File>(handle);
    }
};

BOOL CALLBACK repaint_window(HWND window, LPARAM) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

}  // namespace

LocalTime system_local_now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

namespace {

double counter_milliseconds() {
    static const double kCountsPerMillisecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / kCountsPerMillisecond;
}

}  // namespace

// Sleep alone ends late under Wine: its clock runs about 0.08 % behind the
// performance counter (Sleep(2000) took 2001.6 ms), which a Program run adds
// to its wait after the cycle. So one Sleep a little shorter than asked, then
// short steps until the counter says the whole time has passed: never less
// than asked, and at most a yield's time more.
void system_sleep_milliseconds(unsigned milliseconds) {
    const double end = counter_milliseconds() + milliseconds;
    for (;;) {
        const double left = end - counter_milliseconds();
        if (left <= 0) return;
        if (left > 4)
            Sleep(static_cast<DWORD>(left * 0.99) - 2);
        else if (left > 1.5)
            Sleep(1);
        else
            SwitchToThread();
    }
}

void system_wait_answering_sent_messages(unsigned milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        // Wakes for a message another thread sends, nothing else; PeekMessage
        // then hands the sent messages to their windows and, limited to them
        // and told not to remove, takes nothing from the queue.
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_SENDMESSAGE, 0);
        if (woke == WAIT_TIMEOUT) return;
        if (woke == WAIT_FAILED)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "MsgWaitForMultipleObjectsEx");
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

std::uint64_t system_steady_milliseconds() { return GetTickCount64(); }

void system_repaint_windows() {
    // RedrawWindow paints through direct calls of the window procedures;
    // unlike PeekMessage it receives no message that another thread or
    // program sends (a click, a close), which would run inside the wait.
    EnumThreadWindows(GetCurrentThreadId(), repaint_window, 0);
}

FileSystem& system_file_system() {
    static Win32FileSystem fs;
    return fs;
}

}  // namespace platform
