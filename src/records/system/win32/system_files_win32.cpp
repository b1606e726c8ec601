// The Win32 calls themselves: the C runtime's and the standard library's
// file functions stop at MAX_PATH (260 characters), and MinGW's
// std::filesystem lists a longer folder's path as some other folder.
#include "system/system_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <memory>

namespace fs = std::filesystem;

namespace system_files {

namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

bool is_absent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

// A failed open's INVALID_HANDLE_VALUE is no null pointer: held, and never closed.
struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
struct FindCloser {
    void operator()(HANDLE h) const {
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }
};

bool starts_with(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

// The file index every FileFacts of this program takes, so that facts with
// and without the volume compare alike (on NTFS it is the index
// GetFileInformationByHandle gives; ReFS may give that one shortened).
bool file_index(HANDLE handle, std::uint64_t& index, std::error_code& ec) {
    FILE_INTERNAL_INFORMATION internal{};
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtQueryInformationFile(handle, &io, &internal, sizeof internal, FileInternalInformation);
    if (status < 0) {
        ec.assign(static_cast<int>(RtlNtStatusToDosError(status)), std::system_category());
        return false;
    }
    index = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    return true;
}

FileFacts facts_of_handle(HANDLE handle, std::uint64_t& length, std::error_code& ec) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
        ec = last_error();
        return {};
    }
    FileFacts facts;
    facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder
                 : GetFileType(handle) == FILE_TYPE_DISK              ? Kind::File
                                                                      : Kind::Other;
    facts.volume = info.dwVolumeSerialNumber;
    facts.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    std::error_code index_ec;  // none (a device, a pipe): the index it has is all there is
    (void)file_index(handle, facts.index, index_ec);
    length = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return facts;
}

// What an open file is without its volume's serial number: under Wine that
// one question goes to another process (half a millisecond, against a tenth
// for all the rest), and a run asks it of each of thousands of logs.
FileFacts facts_without_volume(HANDLE handle, std::uint64_t& length, std::error_code& ec) {
    FILE_STANDARD_INFO standard{};
    if (handle == INVALID_HANDLE_VALUE ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
        ec = last_error();
        return {};
    }
    FileFacts facts;
    if (!file_index(handle, facts.index, ec)) return {};
    facts.kind = standard.Directory ? Kind::Folder : GetFileType(handle) == FILE_TYPE_DISK ? Kind::File : Kind::Other;
    length = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    return facts;
}

// Opened to be looked at: no read or write access asked, so that no sharing
// rule of another program's open (a station's log) can refuse it. Links are
// followed.
HANDLE open_to_look_at(const fs::path& path) {
    return CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

// Not std::filesystem::absolute: it gives \\server\share no root name and
// puts the current drive before it.
fs::path full_path(const fs::path& path) {
    const std::wstring given = path.wstring();
    // A \\?\ name goes to the file system as it is, with no dot dropped.
    if (starts_with(given, L"\\\\?\\")) return path;
    std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = full.empty() ? 0 : GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()),
                                                                   full.data(), nullptr);
    // No full path (an empty name): the system's own call names the error.
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return fs::path(full);
}

fs::path system_path(const fs::path& path) {
    const std::wstring full = full_path(path).wstring();
    // Already the system's form: \\?\ as given, \\.\ a device (NUL, COM1).
    if (starts_with(full, L"\\\\?\\") || starts_with(full, L"\\\\.\\")) return full;
    if (starts_with(full, L"\\\\")) return fs::path(L"\\\\?\\UNC\\" + full.substr(2));
    if (full.size() >= 2 && full[1] == L':') return fs::path(L"\\\\?\\" + full);
    return path;
}

std::string not_a_file_of_its_own(const fs::path& resolved) {
    const std::wstring full = resolved.wstring();
    if (starts_with(full, L"\\\\.\\")) return "it is the device " + fs::path(full.substr(4)).u8string() + ", not a file";
    std::wstring names = full;
    if (starts_with(names, L"\\\\?\\UNC\\")) names = names.substr(8);
    else if (starts_with(names, L"\\\\?\\")) names = names.substr(4);
    if (names.size() >= 2 && names[1] == L':') names = names.substr(2);  // the drive
    if (names.find(L':') != std::wstring::npos)
        return "a ':' in a name makes it a stream of another file on Windows, not a file of its own";
    return {};
}

FileFacts look_at(const fs::path& path, std::error_code& ec) {
    ec.clear();
    std::unique_ptr<void, HandleCloser> file(open_to_look_at(path));
    if (file.get() == INVALID_HANDLE_VALUE) {
        if (!is_absent(GetLastError())) ec = last_error();
        return {};
    }
    std::uint64_t length = 0;
    return facts_of_handle(file.get(), length, ec);
}

bool names_file(const fs::path& path, const FileFacts& known, std::error_code& ec) {
    ec.clear();
    if (known.kind == Kind::Missing) return false;
    std::unique_ptr<void, HandleCloser> file(open_to_look_at(path));
    if (file.get() == INVALID_HANDLE_VALUE) {
        if (!is_absent(GetLastError())) ec = last_error();
        return false;
    }
    std::uint64_t length = 0;
    const FileFacts cheap = facts_without_volume(file.get(), length, ec);
    if (!ec && cheap.index != known.index) return false;  // another file, on whatever volume
    ec.clear();
    return facts_of_handle(file.get(), length, ec).same_file(known);
}

FileFacts look_at_open(std::FILE* file, std::uint64_t& length, std::error_code& ec) {
    ec.clear();
    return facts_without_volume(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), length, ec);
}

std::vector<FolderEntry> list_folder(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<FolderEntry> entries;
    const fs::path from = system_path(folder);
    WIN32_FIND_DATAW found{};
    std::unique_ptr<void, FindCloser> search(FindFirstFileExW((from / L"*").c_str(), FindExInfoBasic, &found,
                                                              FindExSearchNameMatch, nullptr, 0));
    if (search.get() == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) ec = last_error();
        return entries;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        FolderEntry entry{from / name, fs::path(name).u8string(), Kind::File};
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // A link: what it leads to, if anything.
            std::error_code link_ec;
            const FileFacts target = look_at(entry.path, link_ec);
            entry.kind = link_ec || target.kind == Kind::Missing ? Kind::Unknown : target.kind;
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entry.kind = Kind::Folder;
        }
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search.get(), &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) ec = last_error();
    return entries;
}

void replace_file(const fs::path& from, const fs::path& to, std::error_code& ec) {
    ec.clear();
    if (!MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        ec = last_error();
}

void remove_file(const fs::path& path, std::error_code& ec) {
    ec.clear();
    if (!DeleteFileW(system_path(path).c_str()) && !is_absent(GetLastError())) ec = last_error();
}

int create_new_file(const fs::path& path, std::error_code& ec) {
    ec.clear();
    // Not shared for deleting: another run cannot remove it while it is
    // written. DELETE: an interrupted run marks it to go when it closes.
    HANDLE file = CreateFileW(system_path(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        ec = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? std::make_error_code(std::errc::file_exists)
                                                                          : last_error();
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        FILE_DISPOSITION_INFO gone{TRUE};
        (void)SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);  // the error is ec
        CloseHandle(file);
    }
    return fd;
}

void start_writing_out(int) {}

bool remove_unheld_file(const fs::path& path, std::error_code& ec) {
    ec.clear();
    if (DeleteFileW(system_path(path).c_str())) return true;
    const DWORD error = GetLastError();
    // Held open by a run that is writing it, or gone meanwhile.
    if (error != ERROR_SHARING_VIOLATION && !is_absent(error)) ec = last_error();
    return false;
}

bool same_entry_name(const fs::path& a, const fs::path& b) {
    const std::wstring x = a.wstring(), y = b.wstring();
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace system_files
