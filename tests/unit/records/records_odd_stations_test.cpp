// Station folders as a line leaves them: one never used yet, and a file
// named like a log that the file system says is huge.
#include <gtest/gtest.h>

#include "records_test_fixture.h"

namespace {

using namespace expected_texts;

// Not a finding, but a station whose logs were all removed looks the same:
// the first line of the summary and of the page names it.
TEST_F(RecordsRunTest, AStationWithoutLogFilesIsNamedInTheHeadline) {
    log("A", "2030-03-01-08-00-05.log", {log_started("1"), old_sn("A"), new_sn("VEK712A1180")});
    fs::create_directories(root_ / "B/logs");
    fs::create_directories(root_ / "C/logs");
    const fs::path html = root_ / "r.html";
    ASSERT_EQ(run({"A", "B", "--html", html.string()}), kExitClean) << out_;
    EXPECT_EQ(out_.substr(0, out_.find('\n')), "progtool-records: clean: no findings; 1 station without log files: B");
    EXPECT_NE(read(html).find("<p id=\"status\" class=\"ok\">Clean: no findings; 1 station without log files: B</p>"),
              std::string::npos);

    log("A", "2030-03-01-09-00-00.log", {log_started("1"), old_sn("A2"), new_sn("VEK712A1180")});
    ASSERT_EQ(run({"B", "A", "C"}), kExitFindings) << out_;
    EXPECT_EQ(out_.substr(0, out_.find('\n')),
              "progtool-records: findings: 1 serial number given more than once; 2 stations without log files: B, C");
}

// The size is what the file system says; a sparse file holds nothing. The
// run reads it as any other file (here: binary data) and goes on.
TEST_F(RecordsRunTest, AHugeFileNamedLikeALogIsReadLikeAnyOther) {
    log("st1", "2030-03-01-08-00-05.log", {log_started("1"), old_sn("A"), new_sn("VEK712A1180")});
    const fs::path huge = log("st4", "2030-03-01-09-00-00.log", {});
    fs::resize_file(huge, std::uintmax_t{64} << 30);
    ASSERT_EQ(run({"st1", "st4"}), kExitFindings) << out_;
    EXPECT_TRUE(said("unreadable: station st4, " + (root_ / "st4/logs/2030-03-01-09-00-00.log").string() +
                     ": not a station log: binary data"))
        << out_;
    EXPECT_TRUE(said("station st1: 1 adapter(s) programmed")) << out_;
}

}  // namespace
