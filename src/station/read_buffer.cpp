#include "read_buffer.h"

#include <algorithm>

std::string buffer_text(const ReadBuffer& buffer) {
    return std::string(buffer, std::find(buffer, buffer + FT_EEPROM_TEXT_BUFFER, '\0'));
}

bool serial_matches(const std::string& expected, const ReadBuffer& buffer) {
    // The expected text counts up to its own terminator, like the buffer's.
    const char* e = expected.c_str();
    for (std::size_t i = 0; i < FT_EEPROM_TEXT_BUFFER; ++i) {
        const auto a = static_cast<unsigned char>(e[i]);
        const auto b = static_cast<unsigned char>(buffer[i]);
        if (a != b) return false;
        if (a == 0) return true;
    }
    // 64 equal non-NUL bytes: the buffer's text ends at its boundary, so the
    // expected text must end there too.
    return e[FT_EEPROM_TEXT_BUFFER] == '\0';
}
