#include "system/system_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace system_files {

namespace {

FileFacts facts_of(const struct stat& st) {
    FileFacts facts;
    facts.kind = S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    facts.volume = static_cast<std::uint64_t>(st.st_dev);
    facts.index = static_cast<std::uint64_t>(st.st_ino);
    return facts;
}

}  // namespace

FileFacts look_at(const fs::path& path, std::error_code& ec) {
    ec.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) ec.assign(errno, std::generic_category());
        return {};
    }
    return facts_of(st);
}

bool names_file(const fs::path& path, const FileFacts& known, std::error_code& ec) {
    return look_at(path, ec).same_file(known);
}

FileFacts look_at_open(std::FILE* file, std::uint64_t& length, std::error_code& ec) {
    ec.clear();
    struct stat st {};
    if (::fstat(::fileno(file), &st) != 0) {
        ec.assign(errno, std::generic_category());
        return {};
    }
    length = static_cast<std::uint64_t>(st.st_size);
    return facts_of(st);
}

std::vector<FolderEntry> list_folder(const fs::path& folder, std::error_code& ec) {
    std::vector<FolderEntry> entries;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        FolderEntry entry{it->path(), it->path().filename().u8string(), Kind::Unknown};
        // What the folder's listing says it is (a link is followed): a year's
        // logs folder holds thousands of files, and each needs no look of
        // its own. Its size is what it holds when it is first read.
        std::error_code entry_ec;
        if (it->is_regular_file(entry_ec)) {
            entry.kind = Kind::File;
        } else if (entry_ec) {
        } else if (it->is_directory(entry_ec)) {
            entry.kind = Kind::Folder;
        } else if (!entry_ec && it->exists(entry_ec)) {
            entry.kind = Kind::Other;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

fs::path full_path(const fs::path& path) {
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    return ec ? path : full;  // no current folder: the system's own call names the error
}

fs::path system_path(const fs::path& path) { return path; }

std::string not_a_file_of_its_own(const fs::path&) { return {}; }

void replace_file(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }

void remove_file(const fs::path& path, std::error_code& ec) { fs::remove(path, ec); }

int create_new_file(const fs::path& path, std::error_code& ec) {
    ec.clear();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        ec.assign(errno, std::generic_category());
        return -1;
    }
    // An advisory lock, released with the last descriptor (also when the
    // program is killed): it tells another run that the file is in use.
    (void)::flock(fd, LOCK_EX | LOCK_NB);  // just made, so nothing else holds it
    return fd;
}

void start_writing_out(int descriptor) {
    // Only a hint: where it fails, the writing out happens as it would.
    (void)::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool remove_unheld_file(const fs::path& path, std::error_code& ec) {
    ec.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;  // gone, a link, or not ours to read
    struct stat st {};
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (::unlink(path.c_str()) == 0) removed = true;
        else if (errno != ENOENT) ec.assign(errno, std::generic_category());
    }
    (void)::close(fd);  // opened for reading only
    return removed;
}

bool same_entry_name(const fs::path& a, const fs::path& b) { return a == b; }

}  // namespace system_files
