// Native (Linux) implementation, used by the unit tests and developer runs.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "../platform.h"

namespace platform {
namespace {

// The station names paths the Windows way; turn the separators round here.
std::string native_path(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

class PosixFile final : public File {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { ::close(fd_); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    WriteResult write(const void* data, std::size_t size) override {
        WriteResult result;
        ssize_t n = ::write(fd_, data, size);
        result.ok = n >= 0;
        result.written = n >= 0 ? static_cast<std::size_t>(n) : 0;
        if (!result.ok) result.error_code = static_cast<std::uint32_t>(errno);
        return result;
    }

private:
    int fd_;
};

class PosixFileSystem final : public FileSystem {
public:
    void create_directory(const std::string& path) override { ::mkdir(native_path(path).c_str(), 0777); }

    std::unique_ptr<File> open_for_append(const std::string& path) override {
        // O_DSYNC: each write is on the disk when it returns (write-through).
        int fd = ::open(native_path(path).c_str(), O_RDWR | O_CREAT | O_APPEND | O_DSYNC | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // closest thing to "no sharing"
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd);
    }
};

}  // namespace

LocalTime system_local_now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec, static_cast<int>(tv.tv_usec / 1000)};
}

void system_sleep_milliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t system_steady_milliseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Native builds have no windows of their own to paint.
// No windows here, so nothing to answer.
void system_wait_answering_sent_messages(unsigned milliseconds) { system_sleep_milliseconds(milliseconds); }

void system_repaint_windows() {}

FileSystem& system_file_system() {
    static PosixFileSystem fs;
    return fs;
}

}  // namespace platform
