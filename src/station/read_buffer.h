// Texts from the library's 64-byte read buffers. The library is trusted to
// terminate them, but a buffer is never read past its end even if it did not.
#pragma once

#include <cstddef>
#include <string>

#include "ftd2xx.h"

using ReadBuffer = char[FT_EEPROM_TEXT_BUFFER];

// The bytes up to the first NUL, or all 64 when there is none.
std::string buffer_text(const ReadBuffer& buffer);

// Byte-wise, case-sensitive: true only when the expected text and the
// buffer's text (as buffer_text bounds it) are equal up to and including
// their terminator.
bool serial_matches(const std::string& expected, const ReadBuffer& buffer);
