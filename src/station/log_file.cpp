#include "log_file.h"

#include <utility>

#include "exceptions.h"

std::unique_ptr<LogFile> LogFile::open(const std::string& path) {
    platform::FileSystem& fs = platform::file_system();
    fs.create_directory(std::string(kLogDirectory));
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
    put(kLogLineEnd.data(), kLogLineEnd.size());
    return failure;
}
