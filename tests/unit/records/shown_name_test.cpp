// Names from the file system as the reports show them.
#include <gtest/gtest.h>

#include "stations/shell_word.h"
#include "stations/shown_name.h"

namespace {

TEST(ShownNameTest, KeepsUtf8AndEscapesWhatIsNotOrWouldActOnTheTerminal) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"station-1", "station-1"},
        {"Pr\xC3\xBC" "fstand \xE2\x82\xAC \xF0\x9F\x94\x8C", "Pr\xC3\xBC" "fstand \xE2\x82\xAC \xF0\x9F\x94\x8C"},
        {"a\xFF" "b", "a\\xFFb"},                                  // not UTF-8
        {"\x1B[31mred\x07", "\\x1B[31mred\\x07"},                   // a terminal's escape sequence and bell
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},                        // C1 CSI, as UTF-8
        {"\xE2\x80\xAE" "gol.exe", "\\xE2\\x80\\xAEgol.exe"},       // right-to-left override
        {"\xC0\xAF", "\\xC0\\xAF"},                                 // overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                        // a surrogate
        {"\xE2\x82", "\\xE2\\x82"},                                 // cut short
        {"a\\x41", "a\\x41"},                                       // shown again: the same
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_name(c.name), c.shown) << c.name;
        EXPECT_EQ(shown_name(c.shown), c.shown) << c.shown;
    }
}

// A folder's name in the command shown for a line's folder: one word, as
// named, once pasted into the shell.
TEST(ShellWordTest, QuotesWhatTheShellWouldSplitOrActOn) {
    const struct {
        std::string name;
        std::string posix;
        std::string cmd;
    } cases[] = {
        {"line/Station-1_2.b,c:d@e%f+g=h", "line/Station-1_2.b,c:d@e%f+g=h", "\"line/Station-1_2.b,c:d@e%f+g=h\""},
        {"line/A", "line/A", "line/A"},
        {"line/R&D", "'line/R&D'", "\"line/R&D\""},
        {"Station 1", "'Station 1'", "\"Station 1\""},
        {"it's", "'it'\\''s'", "\"it's\""},
        {"(2)^x;y!", "'(2)^x;y!'", "\"(2)^x;y!\""},
        {"$HOME`id`*?~#|<>", "'$HOME`id`*?~#|<>'", "\"$HOME`id`*?~#|<>\""},
        {"\xE5\xB7\xA5\xE4\xBD\x8D" "2", "\xE5\xB7\xA5\xE4\xBD\x8D" "2", "\xE5\xB7\xA5\xE4\xBD\x8D" "2"},  // UTF-8 letters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(posix_shell_word(c.name), c.posix) << c.name;
        EXPECT_EQ(cmd_word(c.name), c.cmd) << c.name;
    }
}

}  // namespace
