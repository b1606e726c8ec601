// Number formats of the trace lines; fixed widths keep lines easy to compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

// "0x" and 8 lower-case hex digits.
std::string hex32(std::uint32_t value);
// "0x" and 2 hex digits per pointer byte (16 on 64-bit builds, 8 on 32-bit).
std::string hex_pointer(std::uintptr_t value);
// The pointer-sized location argument: 8 digits when it fits in 32 bits,
// otherwise the full pointer width, so a sign-extended location stands out.
std::string hex_location(std::uintptr_t value);
// " -> " and the status in decimal: what separates a call's arguments from its results.
std::string arrow(std::uint32_t status);
// Each byte as 2 lower-case hex digits, no separators.
std::string hex_bytes(const std::uint8_t* bytes, std::size_t count);

}  // namespace sim
