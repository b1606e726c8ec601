// Reads a log file line by line in large blocks, holding one line at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Longer than any line the station writes (a 64-byte device text escaped is
// 256 bytes): a longer line is reported, not held.
inline constexpr std::size_t kMaxLogLineBytes = 4096;

struct RawLine {
    std::uint32_t number = 0;
    std::string_view text;        // without its line end; valid until the next call
    const char* problem = nullptr;  // why the line cannot be taken as it stands
};

class LineReader {
public:
    // Reads no further than LIMIT bytes: the length the file had when the
    // run first looked at it, so that every reading of a log that grows
    // meanwhile ends at the same line.
    explicit LineReader(std::FILE* file, std::uint64_t limit = kWholeFile);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    static constexpr std::uint64_t kWholeFile = ~std::uint64_t{0};

    // The next line; false at the end of the file or on a read error (see
    // read_error).
    bool next(RawLine& line);
    bool read_error() const { return read_error_; }
    // The file's first bytes (up to one block), before the first line is
    // taken: enough to tell a file that is no station log at all.
    std::string_view head();

    // A quarter of a MiB: a thread for each station reads with one.
    static constexpr std::size_t kBlockBytes = 1 << 18;

private:
    bool fill();

    std::FILE* file_;
    std::vector<char> block_;
    std::uint64_t left_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string carry_;  // a line that runs across blocks
    bool overlong_ = false;
    bool at_end_ = false;
    bool read_error_ = false;
    std::uint32_t number_ = 0;
};

// Opens for reading, sharing the file with the station that may be writing it.
std::FILE* open_log_for_reading(const std::filesystem::path& path);

struct LogFileCloser {
    // Opened for reading only: a failed close loses nothing.
    void operator()(std::FILE* f) const { (void)std::fclose(f); }
};
using OpenLogFile = std::unique_ptr<std::FILE, LogFileCloser>;
