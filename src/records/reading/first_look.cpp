#include "reading/first_look.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "reading/log_line.h"
#include "seconds_count.h"

namespace {

// The first line fits many times in the head read. The last "New SN" is in
// the last few lines but after a long run of failed runs; past this much
// the file's span is taken from its INIT alone. Small reads: a lookup looks
// at every file of a year this way before its scan.
constexpr std::uint64_t kHeadBytes = 512;
constexpr std::uint64_t kTailFirstBytes = 512;
constexpr std::uint64_t kTailMostBytes = std::uint64_t{1} << 20;

bool seek_to(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool read_at(std::FILE* file, std::uint64_t from, std::uint64_t to, std::string& bytes) {
    bytes.assign(static_cast<std::size_t>(to - from), '\0');
    return seek_to(file, from) && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// A read that reaches past the end of a file cut meanwhile gets less.
bool read_head(std::FILE* file, std::uint64_t to, std::string& bytes) {
    bytes.assign(static_cast<std::size_t>(to), '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    return !bytes.empty();
}

std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The location ID of the first line, and the count of the first run's old
// serial number when it is of the station's form.
void read_head_lines(std::string_view head, SeenFile& seen) {
    const std::size_t lf = head.find('\n');
    if (lf == std::string_view::npos) return;
    const LogLine first = classify_log_line(without_cr(head.substr(0, lf)));
    if (first.kind != LogLineKind::LogStarted) return;
    seen.location = first.location;
    const std::size_t next = head.find('\n', lf + 1);
    if (next == std::string_view::npos) return;
    const LogLine second = classify_log_line(without_cr(head.substr(lf + 1, next - lf - 1)));
    if (second.kind == LogLineKind::OldSerial) seen.first_read = count_from_serial_number(second.serial);
}

// The last whole "New SN" line of TAIL; a line cut at the block's start
// (unless it is the file's start) or at its end is not taken.
std::optional<std::uint32_t> last_given_in(std::string_view tail, bool from_file_start) {
    std::size_t end = tail.rfind('\n');
    while (end != std::string_view::npos && end > 0) {
        const std::size_t before = tail.rfind('\n', end - 1);
        if (before == std::string_view::npos && !from_file_start) return std::nullopt;
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        const LogLine line = classify_log_line(without_cr(tail.substr(start, end - start)));
        if (line.kind == LogLineKind::NewSerial) return line.count;
        if (before == std::string_view::npos) return std::nullopt;
        end = before;
    }
    return std::nullopt;
}

}  // namespace

SeenFile first_look(const std::filesystem::path& path) {
    SeenFile seen;
    OpenLogFile file(open_log_for_reading(path));
    if (!file) return seen;
    std::error_code ec;
    seen.identity = system_files::look_at_open(file.get(), seen.length, ec);
    if (ec || seen.identity.kind != system_files::Kind::File) return SeenFile{};
    seen.seen = true;
    std::string bytes;
    if (read_head(file.get(), std::min(seen.length, kHeadBytes), bytes)) read_head_lines(bytes, seen);
    for (std::uint64_t size = kTailFirstBytes;; size *= 4) {
        const std::uint64_t from = seen.length > size ? seen.length - size : 0;
        if (!read_at(file.get(), from, seen.length, bytes)) break;
        seen.last_given = last_given_in(bytes, from == 0);
        if (seen.last_given || from == 0 || size >= kTailMostBytes) break;
    }
    return seen;
}

OpenLogFile open_as_seen(const std::filesystem::path& path, const SeenFile& seen, std::string& why) {
    why.clear();
    OpenLogFile file(open_log_for_reading(path));
    if (!file || !seen.seen) return file;
    std::uint64_t length = 0;
    std::error_code ec;
    const system_files::FileFacts now = system_files::look_at_open(file.get(), length, ec);
    if (!ec && !now.same_file(seen.identity)) {
        why = "replaced by another file while the logs were read";
    } else if (!ec && length < seen.length) {
        why = "cut shorter while the logs were read";
    }
    return why.empty() ? std::move(file) : OpenLogFile{};
}
