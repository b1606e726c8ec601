// Texts of the simulated devices may hold any byte (CR, LF, backslash,
// bytes >= 0x80). Scenarios and the trace spell them with the same escapes,
// so a serial copied from a trace line can be pasted into a scenario.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Printable ASCII stays; \" \\ \r \n \t; every other byte as \xHH.
std::string escape_text(std::string_view text);
// escape_text between double quotes.
std::string quote_text(std::string_view text);
// Reverse of escape_text (without the quotes). Throws std::invalid_argument
// on a malformed escape or on \x00, which a C text cannot carry.
std::string unescape_text(std::string_view escaped);

}  // namespace sim
