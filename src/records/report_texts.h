// Texts that the terminal summary, the CSV and the HTML report share.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"
#include "record_book.h"

// "yyyy-mm-dd hh:nn:ss"
std::string shown_time(const platform::LocalTime& time);
// When the adapter was programmed, read back from the seconds count of its
// new serial number (local time).
std::string programmed_at(std::uint32_t count);
std::string serial_text(std::uint32_t count);
// "INIT time of the file", or empty when its name is no stamp.
std::string init_time_text(const LogFileInfo& file);

std::string unreadable_text(const RecordBook& book, const UnreadableLine& line);
