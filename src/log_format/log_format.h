// The station's log format, in one place for the station that writes it and
// for progtool-records that reads it: file names, line texts and the escape
// of control bytes. Portable: no file access here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

inline constexpr std::string_view kLogDirectory = "logs";
inline constexpr std::string_view kLogExtension = ".log";
inline constexpr std::string_view kLogStartedText = "Log started. Location ID:";
inline constexpr std::string_view kOldSerialText = "Old SN: ";
inline constexpr std::string_view kNewSerialText = "New SN: ";
inline constexpr std::string_view kLogLineEnd = "\r\n";
inline constexpr std::size_t kLogStampLength = 19;

// "yyyy-mm-dd-hh-nn-ss", zero-padded, whole seconds (the fraction is dropped).
std::string log_stamp(const platform::LocalTime& time);
// The time a stamp names; nothing unless the text is exactly such a stamp
// of a real date and time.
std::optional<platform::LocalTime> time_from_log_stamp(std::string_view stamp);

// "logs\" + stamp + ".log".
std::string log_path(const std::string& stamp);

// The line texts (before escaping).
std::string log_started_line(std::uint32_t location);
std::string old_serial_line(const std::string& serial);
std::string new_serial_line(const std::string& serial);

// Control bytes (0x00-0x1F, 0x7F) and backslashes become \xHH (upper case),
// so text read from a device cannot break or forge a log line; every other
// byte is kept as it is.
std::string escape_log_text(const std::string& text);

// Appends the byte as \xHH (upper case), the form the escape uses.
void append_hex_escape(std::string& out, unsigned char byte);

// True when a line read back from a log keeps the rule: no raw control byte,
// and every backslash starts a \xHH escape with two upper-case hex digits.
bool is_escaped_log_text(std::string_view line);
