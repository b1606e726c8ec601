#include "stations/shell_word.h"

#include <string_view>

namespace {

bool is_plain_for_posix_shell(unsigned char c) {
    // Bytes of UTF-8 sequences are letters to the shell.
    return c >= 0x80 || std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./,:@%+=")
                                .find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string posix_shell_word(const std::string& word) {
    bool plain = !word.empty();
    for (const char c : word) plain = plain && is_plain_for_posix_shell(static_cast<unsigned char>(c));
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string cmd_word(const std::string& word) {
    // A file name holds no double quote; tab splits an argument as a space does.
    const bool plain = !word.empty() && word.find_first_of(" \t&()[]{}^=;!'+,`~") == std::string::npos;
    return plain ? word : "\"" + word + "\"";
}

std::string shell_word(const std::string& word) {
#ifdef _WIN32
    return cmd_word(word);
#else
    return posix_shell_word(word);
#endif
}
