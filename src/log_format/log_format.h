// The station's log format, in one place for the station that writes it and
// for everything that reads it: file names, line texts, the escape of
// control bytes, and a line's text taken back out of the log's bytes.
// Portable: no file access here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// ---- Reading a log's bytes --------------------------------------------------
// progtool-records, the tests, the window driver, the guide's checks and the
// window fuzzer's checks all take the station's bytes apart here, so that a
// change of how a line is framed is made here and in the writer only.

// A line's text, its line end already split off (or a line cut short): what
// follows whatever the station puts before the text (nothing today).
std::string_view log_line_text(std::string_view line);

// How many bytes the station writes for a line of this (escaped) text.
std::size_t log_line_size(std::string_view text);

// True when `bytes` could be the first bytes the station writes for a line
// of this text (the whole line, or a part of it cut short).
bool starts_log_line(std::string_view bytes, std::string_view text);

// The texts of a log's lines, one for each CR LF; a last line without its
// line end (cut short, or still being written) is left out.
std::vector<std::string> log_texts(std::string_view bytes);

// The log's bytes with each line's text in place of the line, each with its
// CR LF, and a last line without one (cut short) as its text too: what tests
// compare with the lines they expect.
std::string log_as_texts(std::string_view bytes);
