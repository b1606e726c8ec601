// CSV fields: RFC 4180 quoting, and texts a spreadsheet would run as a
// formula kept as text.
#include <gtest/gtest.h>

#include "reports/csv_writer.h"

namespace {

TEST(CsvFieldTest, QuotesWhereNeededAndMarksFormulaLikeTextsWithAnApostrophe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"FT000001", "FT000001"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\""},
        {"-1+1", "\"'-1+1\""},
        {"@SUM(1)", "\"'@SUM(1)\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"a=1", "a=1"},
        {"'=1", "'=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

}  // namespace
