#include "log_file.h"

#include <utility>

#include "exceptions.h"

namespace {

void AppendPadded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string LogStamp(const platform::LocalTime& t) {
    std::string stamp;
    AppendPadded(stamp, t.year, 4);
    for (int field : {t.month, t.day, t.hour, t.minute, t.second}) {
        stamp += '-';
        AppendPadded(stamp, field, 2);
    }
    return stamp;
}

std::string LogPath(const std::string& stamp) { return "logs\\" + stamp + ".log"; }

std::string EscapeLogText(const std::string& text) {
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

std::unique_ptr<LogFile> LogFile::Open(const std::string& path) {
    platform::FileSystem& fs = platform::fileSystem();
    fs.createDirectory("logs");
    std::unique_ptr<platform::File> file = fs.openForAppend(path);
    if (!file) throw tk::EFCreateError("Unable to create file \"" + path + "\"");
    return std::unique_ptr<LogFile>(new LogFile(std::move(file)));
}

std::optional<std::uint32_t> LogFile::WriteLine(const std::string& text) {
    std::optional<std::uint32_t> failure;
    auto put = [&](const void* data, std::size_t size) {
        const platform::WriteResult r = file_->write(data, size);
        if (!failure && (!r.ok || r.written < size)) failure = r.ok ? 0 : r.errorCode;
    };
    const std::string escaped = EscapeLogText(text);
    if (!escaped.empty()) put(escaped.data(), escaped.size());
    // The line end goes out even after a failed text write, so that the next
    // line still starts on a line of its own.
    put("\r\n", 2);
    return failure;
}
