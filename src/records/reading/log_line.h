// One line of a log file, told apart by its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class LogLineKind { LogStarted, OldSerial, NewSerial, Unreadable };

struct LogLine {
    LogLineKind kind = LogLineKind::Unreadable;
    std::uint32_t location = 0;  // LogStarted
    std::string serial;          // OldSerial (escaped, as shown), NewSerial
    std::uint32_t count = 0;     // NewSerial: the seconds count it carries
    std::string reason;          // Unreadable
};

// The line without its CR LF; its text read as log_line_text takes it.
LogLine classify_log_line(std::string_view raw);

// The escaped text with bytes >= 0x80 escaped the same way, so that what is
// shown (terminal, CSV, HTML) is plain ASCII whatever the device held.
std::string shown_log_text(std::string_view escaped);
