/*
 * Makes the names of temporary files and recognises them again, in the system's own character
 * units. Both functions take the report's name through stem_of, so a long name is cut the same way
 * when the file is made and when it is looked for. A change to the cut or the suffix must reach
 * both, or files left behind would no longer be matched.
 */
#include "reports/temporary_name.h"

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace {

using Text = fs::path::string_type;  // the system's own units
using Unit = Text::value_type;

constexpr std::size_t kMostDigits = 9;
constexpr std::size_t kSuffixUnits = 1 + kMostDigits + 4;  // ".NNNNNNNNN.tmp"

// A UTF-8 continuation byte or the second half of a UTF-16 pair: a name is
// not cut before one.
bool continues_a_character(Unit unit) {
    const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
    return sizeof(Unit) == 1 ? (value & 0xC0) == 0x80 : value >= 0xDC00 && value <= 0xDFFF;
}

Text stem_of(const fs::path& report_name) {
    const Text& name = report_name.native();
    if (name.size() + kSuffixUnits <= kLongestFileName) return name;
    // The suffix takes 1 + 9 + 4 = 14 units, so a name of up to 241 stays whole and a longer one
    // is cut there. name[cut] is the first unit left off; stepping back until it begins a
    // character keeps the last one kept whole.
    std::size_t cut = std::min(name.size(), kLongestFileName - kSuffixUnits);
    while (cut > 0 && continues_a_character(name[cut])) --cut;
    return name.substr(0, cut);
}

Text text_of(const std::string& ascii) { return Text(ascii.begin(), ascii.end()); }

}  // namespace

fs::path temporary_name(const fs::path& report_name, std::uint32_t number) {
    // The remainder has at most nine digits, so the padding below never has a negative length: 42
    // becomes 000000042 and 4294967295 becomes 294967295.
    std::string digits = std::to_string(number % 1000000000);
    digits.insert(0, kMostDigits - digits.size(), '0');
    return fs::path(stem_of(report_name) + text_of("." + digits + ".tmp"));
}

bool is_temporary_name_of(const fs::path& name, const fs::path& report_name) {
    const Text& text = name.native();
    const Text stem = stem_of(report_name) + text_of(".");
    const Text end = text_of(".tmp");
    // The length is tested first: it asks for at least one digit and keeps the stem and the ending
    // from overlapping in a short name.
    if (text.size() < stem.size() + 1 + end.size() || text.compare(0, stem.size(), stem) != 0 ||
        text.compare(text.size() - end.size(), end.size(), end) != 0)
        return false;
    const std::size_t digits = text.size() - stem.size() - end.size();
    return digits <= kMostDigits && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(stem.size()),
                                                text.end() - static_cast<std::ptrdiff_t>(end.size()),
                                                [](Unit u) { return u >= '0' && u <= '9'; });
}
