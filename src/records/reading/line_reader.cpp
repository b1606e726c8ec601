#include "reading/line_reader.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* kLoneLineFeed = "line ends with LF alone, not CR LF";
constexpr const char* kOverlong = "line longer than 4096 bytes";
constexpr const char* kCutLine = "the file ends inside this line (no CR LF): cut short or still being written";

// Blocks kept for the next files read: a fresh megabyte for each of
// thousands of files costs Windows' heap (under Wine: a mapping and its page
// faults, 0.4 ms a file) more than reading the file.
constexpr std::size_t kKeptBlocks = 16;
std::mutex g_kept_mutex;
std::vector<std::vector<char>> g_kept_blocks;

std::vector<char> take_block(std::size_t size) {
    {
        std::lock_guard<std::mutex> lock(g_kept_mutex);
        if (!g_kept_blocks.empty()) {
            std::vector<char> block = std::move(g_kept_blocks.back());
            g_kept_blocks.pop_back();
            return block;
        }
    }
    return std::vector<char>(size);
}

void keep_block(std::vector<char>&& block) {
    std::lock_guard<std::mutex> lock(g_kept_mutex);
    if (g_kept_blocks.size() < kKeptBlocks) g_kept_blocks.push_back(std::move(block));
}

}  // namespace

LineReader::LineReader(std::FILE* file, std::uint64_t limit)
    : file_(file), block_(take_block(kBlockBytes)), left_(limit) {}

LineReader::~LineReader() { keep_block(std::move(block_)); }

std::FILE* open_log_for_reading(const std::filesystem::path& path) {
#ifdef _WIN32
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    // Every reader reads in blocks of its own: the C library's buffer (and
    // its look at the file to size it) would be one more per file of thousands.
    if (file) (void)std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

bool LineReader::fill() {
    if (at_end_) return false;
    begin_ = 0;
    end_ = left_ == 0 ? 0 : std::fread(block_.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), left_)), file_);
    left_ -= end_;
    if (end_ == 0) {
        at_end_ = true;
        read_error_ = std::ferror(file_) != 0;
        return false;
    }
    return true;
}

std::string_view LineReader::head() {
    // Nothing is consumed: begin_ stays put, and next() starts with these same bytes.
    if (number_ == 0 && begin_ == end_) fill();
    return {block_.data() + begin_, end_ - begin_};
}

bool LineReader::next(RawLine& line) {
    carry_.clear();
    overlong_ = false;
    bool started = false;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            // A file that ends right after an LF gives no further, empty line.
            if (!started) return false;
            line.number = ++number_;
            line.text = carry_;
            line.problem = overlong_ ? kOverlong : kCutLine;
            return true;
        }
        started = true;
        const char* from = block_.data() + begin_;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end_ - begin_));
        const std::size_t size = lf ? static_cast<std::size_t>(lf - from) : end_ - begin_;
        std::string_view piece(from, size);
        begin_ += size + (lf ? 1 : 0);
        if (!lf) {
            // The line goes on in the next block.
            if (carry_.size() + piece.size() > kMaxLogLineBytes + 1) overlong_ = true;
            if (!overlong_) carry_.append(piece);
            continue;
        }
        line.number = ++number_;
        line.problem = nullptr;
        // carry_ can be empty for an overlong line whose first piece was already too big. When a
        // block ends between CR and LF, the piece here is empty and the CR is found in carry_.
        if (!carry_.empty() || overlong_) {
            if (carry_.size() + piece.size() > kMaxLogLineBytes + 1) overlong_ = true;
            if (!overlong_) carry_.append(piece);
            piece = carry_;
        }
        if (overlong_ || piece.size() > kMaxLogLineBytes + 1) {
            line.problem = kOverlong;
            line.text = {};
            return true;
        }
        if (piece.empty() || piece.back() != '\r') {
            line.problem = kLoneLineFeed;
        } else {
            piece.remove_suffix(1);
        }
        line.text = piece;
        return true;
    }
}
