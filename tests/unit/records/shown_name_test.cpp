// Names from the file system as the reports show them.
#include <gtest/gtest.h>

#include "shown_name.h"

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

}  // namespace
