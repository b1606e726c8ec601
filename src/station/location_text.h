// Reading the location box back into a 32-bit USB location ID.
#pragma once

#include <cstdint>
#include <string>

// How large a magnitude the text may carry; the 64-bit and the 32-bit program
// differ only here.
enum class IntegerRange { Int64, Int32 };

// The range of the program being built: Int64 when pointers are 8 bytes.
constexpr IntegerRange build_integer_range() {
    return sizeof(void*) == 8 ? IntegerRange::Int64 : IntegerRange::Int32;
}
// Settled when compiling: progtool32 reads Int32, progtool Int64, and no
// other pointer width is built.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "a 64-bit or a 32-bit program only");

// Leading spaces/tabs, optional sign, optional base prefix ($ x X 0x 0X hex,
// % binary, & octal), then digits up to the end. The result is the low 32 bits
// of the (possibly negated) value. Throws tk::EConvertError on any other form.
std::uint32_t location_from_text(const std::string& text, IntegerRange range);
