// The production log: one file per INIT under "logs", one CR LF line per record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "log_format.h"
#include "platform.h"

class LogFile {
public:
    // Creates "logs" (result ignored) and opens the file; an existing file is
    // appended to, never emptied. Throws tk::EFCreateError when it cannot be
    // opened.
    static std::unique_ptr<LogFile> open(const std::string& path);

    // Writes the escaped text and CR LF as two direct writes. Nothing when both
    // wrote everything; otherwise the error code to report for the line: the
    // system's code of the first failed write, 0 for a short write.
    std::optional<std::uint32_t> write_line(const std::string& text);

private:
    explicit LogFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
    std::unique_ptr<platform::File> file_;
};
