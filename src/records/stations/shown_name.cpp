/*
 * Walks a name one UTF-8 sequence at a time and either copies it or writes its bytes as escapes.
 * utf8_sequence decodes and checks the sequence, shown_as_escape judges its code point, and
 * shown_name acts on both; shown_path first brings a path to forward slashes and then goes the
 * same way.
 */
#include "stations/shown_name.h"

#include <cstdint>

#include "log_format.h"

namespace {

// The length of the UTF-8 sequence at the start of text and its code point;
// 0 when it is not one (cut short, overlong, a surrogate, beyond U+10FFFF).
std::size_t utf8_sequence(std::string_view text, std::uint32_t& code) {
    // The text must not be empty: shown_name calls this only while bytes are left.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3Fu);
    }
    // The lead byte alone does not rule out an overlong form: E0 80 AF decodes to 0x2F, below the
    // 0x800 that three bytes must reach.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool shown_as_escape(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069) || code == 0x200E || code == 0x200F;
}

}  // namespace

std::string shown_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    while (!name.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_sequence(name, code);
        if (length == 0) {
            append_hex_escape(out, static_cast<unsigned char>(name[0]));
            // Only the one bad byte is dropped, so a valid sequence right after it is still shown
            // as it is: FF 41 gives one escape and then A.
            name.remove_prefix(1);
            continue;
        }
        if (shown_as_escape(code)) {
            for (std::size_t i = 0; i < length; ++i) append_hex_escape(out, static_cast<unsigned char>(name[i]));
        } else {
            out.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return out;
}

std::string shown_path(const std::filesystem::path& path) {
    std::string shown = path.generic_u8string();
#ifdef _WIN32
    // The generic form keeps one of the two separators before \\server\share.
    const std::wstring& native = path.native();
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (native.size() > 2 && separator(native[0]) && separator(native[1]) && shown.rfind("//", 0) != 0)
        shown.insert(0, "/");
#endif
    return shown_name(shown);
}
