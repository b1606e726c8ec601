// Every kind of finding in the table is named by the headline (the terminal's
// first line and the page's status) and makes the run not clean, alone: the
// exit code cannot forget a kind that the table lists.
#include "book/finding_kinds.h"
#include "reports/report_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FindingKinds, EachKindAloneIsNamedAndNotClean) {
    std::set<std::string> ids, words;
    for (const FindingKind& kind : kFindingKinds) {
        SCOPED_TRACE(kind.id);
        FindingCounts counts;
        EXPECT_FALSE(counts.any());
        EXPECT_EQ(findings_headline(counts), "clean: no findings");
        counts[kind.finding] = 2;
        counts.files_with_unreadable_lines = 1;
        EXPECT_EQ(counts.any(), kind.makes_exit_1);
        const std::string headline = findings_headline(counts);
        EXPECT_EQ(headline, "findings: " + finding_words(counts, kind));
        EXPECT_NE(headline.find(kind.noun), std::string::npos) << headline;
        EXPECT_TRUE(ids.insert(kind.id).second) << "two kinds share the page's anchor";
        EXPECT_TRUE(words.insert(kind.noun).second) << "two kinds share their words";
    }
}

TEST(FindingKinds, TheHeadlineNamesEveryKindInTheTablesOrder) {
    FindingCounts counts;
    for (const FindingKind& kind : kFindingKinds) counts[kind.finding] = 1;
    counts.files_with_unreadable_lines = 1;
    EXPECT_EQ(findings_headline(counts),
              "findings: 1 serial number given more than once, 1 clock set back, 1 old serial number that no log read "
              "gives, 1 whole-file finding, 1 unreadable line in 1 file");
}

}  // namespace
