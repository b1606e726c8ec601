// A report's temporary name: it fits wherever the report's name fits, is cut
// only between characters, and is told apart from other reports' names.
#include <gtest/gtest.h>

#include <string>

#include "reports/temporary_name.h"

namespace {

namespace fs = std::filesystem;

TEST(TemporaryNameTest, FitsWhereTheReportsNameFitsAndIsCutBetweenCharacters) {
    const std::string e_acute = "\xC3\xA9";  // two bytes
    struct Case {
        std::string report;
        std::string temporary;
    };
    std::string accents;
    for (int i = 0; i < 125; ++i) accents += e_acute;  // 250 bytes
    const Case cases[] = {
        {"r.csv", "r.csv.000000042.tmp"},
        {std::string(241, 'r'), std::string(241, 'r') + ".000000042.tmp"},
        {std::string(246, 'r') + ".csv", std::string(241, 'r') + ".000000042.tmp"},
        // 241 bytes would end inside a character: 240.
        {accents + ".csv", accents.substr(0, 240) + ".000000042.tmp"},
    };
    for (const Case& c : cases) {
        const fs::path name = temporary_name(c.report, 42);
        EXPECT_EQ(name.native(), c.temporary) << c.report;
        EXPECT_LE(name.native().size(), kLongestFileName);
        EXPECT_TRUE(is_temporary_name_of(name, c.report)) << c.report;
    }
}

TEST(TemporaryNameTest, OnlyTheReportsOwnPatternIsTakenForItsTemporaryFile) {
    for (const char* name : {"r.csv.123.tmp", "r.csv.1.tmp", "r.csv.000000042.tmp", "r.csv.999999999.tmp"})
        EXPECT_TRUE(is_temporary_name_of(name, "r.csv")) << name;
    for (const char* name : {"r.csv.tmp", "r.csv..tmp", "r.csv.1234567890.tmp", "r.csv.12a.tmp", "r.csv.1.tmp.keep",
                             "xr.csv.1.tmp", "r.csv.1.TMP", "r.csv", "q.csv.1.tmp", "r.csv.-1.tmp"})
        EXPECT_FALSE(is_temporary_name_of(name, "r.csv")) << name;
}

}  // namespace
