#include "log_file.h"

#include <utility>

#include "exceptions.h"

namespace {

void append_padded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string log_stamp(const platform::LocalTime& t) {
    std::string stamp;
    append_padded(stamp, t.year, 4);
    for (int field : {t.month, t.day, t.hour, t.minute, t.second}) {
        stamp += '-';
        append_padded(stamp, field, 2);
    }
    return stamp;
}

std::string log_path(const std::string& stamp) { return "logs\\" + stamp + ".log"; }

std::string escape_log_text(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == '\\') {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<LogFile> LogFile::open(const std::string& path) {
    platform::FileSystem& fs = platform::file_system();
    fs.create_directory("logs");
    std::unique_ptr<platform::File> file = fs.open_for_append(path);
    if (!file) throw tk::EFCreateError("Unable to create file \"" + path + "\"");
    return std::unique_ptr<LogFile>(new LogFile(std::move(file)));
}

std::optional<std::uint32_t> LogFile::write_line(const std::string& text) {
    std::optional<std::uint32_t> failure;
    auto put = [&](const void* data, std::size_t size) {
        const platform::WriteResult r = file_->write(data, size);
        if (!failure && (!r.ok || r.written < size)) failure = r.ok ? 0 : r.error_code;
    };
    const std::string escaped = escape_log_text(text);
    if (!escaped.empty()) put(escaped.data(), escaped.size());
    // The line end goes out even after a failed text write, so that the next
    // line still starts on a line of its own.
    put("\r\n", 2);
    return failure;
}
