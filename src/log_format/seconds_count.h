// Local wall-clock time as whole seconds, and the serial number made from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

// Seconds from 1970-01-01 00:00:00 of the same local clock (not UTC), taken
// through the day-count-plus-fraction value and rounded half to even.
std::int64_t seconds_count(const platform::LocalTime& time);

// "VEK" and eight upper-case hex digits of the count's low 32 bits.
std::string serial_number_from_count(std::int64_t count);

// The count's low 32 bits that a serial number carries; nothing unless the
// text is "VEK" and eight upper-case hex digits. Inline: a reader of a
// year's logs asks it of every run, and a call returns the optional through
// memory.
inline std::optional<std::uint32_t> count_from_serial_number(std::string_view serial) {
    if (serial.size() != 11 || serial[0] != 'V' || serial[1] != 'E' || serial[2] != 'K') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 3; i < 11; ++i) {
        const char c = serial[i];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = (value << 4) | digit;
    }
    return value;
}

// The local wall-clock time of a count (whole seconds), the inverse of
// seconds_count.
platform::LocalTime local_time_from_count(std::int64_t count);
