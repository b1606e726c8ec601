/*
 * Builds the number formats for trace lines, with hex_digits doing the conversion for every hex
 * form. The functions are pure and return new strings.
 */
#include "trace_format.h"

namespace sim {
namespace {

// Fills from the right and keeps leading zeros: 0x1a in 4 digits is "001a". Higher digits that do
// not fit are dropped.
std::string hex_digits(std::uint64_t value, int digit_count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(static_cast<std::size_t>(digit_count), '0');
    for (int i = digit_count - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xf];
    return out;
}

}  // namespace

std::string hex32(std::uint32_t value) { return "0x" + hex_digits(value, 8); }

std::string hex_pointer(std::uintptr_t value) {
    return "0x" + hex_digits(value, static_cast<int>(sizeof(std::uintptr_t) * 2));
}

std::string hex_location(std::uintptr_t value) {
    // Location 0x12 prints as 0x00000012.
    return value > 0xffffffffu ? hex_pointer(value) : hex32(static_cast<std::uint32_t>(value));
}

std::string arrow(std::uint32_t status) { return " -> " + std::to_string(status); }

std::string hex_bytes(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += hex_digits(bytes[i], 2);
    return out;
}

}  // namespace sim
