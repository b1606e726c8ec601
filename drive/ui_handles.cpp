// What another process's handles to a file report about it.
#include "ui_driver.h"

namespace ui {

namespace {

// NtQueryInformationFile's FileModeInformation and the flag of FILE_FLAG_WRITE_THROUGH in it (ntifs.h).
constexpr int kFileModeInformation = 16;
constexpr ULONG kFileWriteThrough = 0x00000002;

struct IoStatus {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
using QueryInformationFile = LONG(WINAPI*)(HANDLE, IoStatus*, void*, ULONG, int);

// Windows names a file by its volume and its index on it.
struct FileId {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    bool operator==(const FileId& other) const {
        return volume == other.volume && index_high == other.index_high && index_low == other.index_low;
    }
};

std::optional<FileId> id_of(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileId> id_of(const std::wstring& path) {
    // Attributes only: no sharing mode of another holder refuses that.
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    auto id = id_of(file);
    CloseHandle(file);
    return id;
}

// A duplicate of the process's first handle to the file, found by trying
// the handle values in turn (a handle value is a multiple of 4); null if none.
HANDLE duplicate_handle_to(const Process& process, const FileId& file) {
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        HANDLE copy = nullptr;
        if (!DuplicateHandle(process.handle(), reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            continue;
        if (id_of(copy) == file) return copy;
        CloseHandle(copy);
    }
    return nullptr;
}

}  // namespace

std::optional<bool> handle_writes_through(const Process& process, const std::wstring& path) {
    const auto file = id_of(path);
    if (!file) return std::nullopt;
    HANDLE copy = duplicate_handle_to(process, *file);
    if (!copy) return std::nullopt;
    // The mode belongs to the opened file, which the copy shares.
    const auto query = reinterpret_cast<QueryInformationFile>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    IoStatus io{};
    ULONG mode = 0;
    const LONG status = query ? query(copy, &io, &mode, sizeof(mode), kFileModeInformation) : -1;
    CloseHandle(copy);
    if (status != 0) return std::nullopt;
    return (mode & kFileWriteThrough) != 0;
}

}  // namespace ui
