// What progtool-records must never do: write over what it reads, read one
// folder as two stations, report a line clean when it read nothing, or leave
// a cut report behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "records_test_fixture.h"

namespace {

using namespace expected_texts;

// A time stamp like those the station gives its logs, so the name itself is no finding in the
// tests that expect a clean run.
const std::string kLogName = "2024-03-15-10-00-00.log";

// Each test starts from station A with a single log that reads as clean, and keeps that log's
// bytes to compare with after a refused run.
class RecordsSafetyTest : public RecordsRunTest {
protected:
    void SetUp() override {
        // The base class goes first: it empties root_, and would delete a log written before it.
        RecordsRunTest::SetUp();
        log_ = log("A", kLogName, {log_started("1"), old_sn("FT1"), new_sn("VEK65F45B68")});
        log_bytes_ = read(log_);
    }
    // For words that run() does not complete, those after an option, and for messages, which
    // repeat an argument as it was given.
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }
    // The message of what the run throws; empty when it throws nothing.
    template <typename Error>
    std::string refusal(const std::vector<std::string>& args) {
        // Only Error and classes derived from it are caught. Another exception leaves the function
        // and fails the test, and an empty result fails the caller's search for the message.
        try {
            run(args);
        } catch (const Error& e) {
            return e.what();
        }
        return {};
    }
    std::vector<std::string> entries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_ / folder)) names.push_back(e.path().filename().string());
        // A directory iterator has no fixed order, so the names are sorted to compare them with a
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path log_;
    std::string log_bytes_;
};

// The report would have emptied the log before it was read.
TEST_F(RecordsSafetyTest, AReportOnALogIsRefusedWhateverTheSpelling) {
    // The two links need different checks: a symbolic link leads to the log's path, but a hard
    // link is a second name with nothing in its path to tell, so only the identity of the file
    // shows it.
    fs::create_symlink(log_, root_ / "link.csv");
    fs::create_hard_link(log_, root_ / "hard.csv");
    for (const std::string option : {"--csv", "--html"})
        for (const std::string& report :
             {path("A/logs/" + kLogName), path("A/logs/../logs/./" + kLogName), path("link.csv"), path("hard.csv")}) {
            const std::string message = refusal<std::runtime_error>({"A", option, report});
            // The message holds the report's path as typed, not resolved, so the user finds the
            // argument again.
            EXPECT_NE(message.find(option + " " + report + " is the log file "), std::string::npos) << message;
            EXPECT_TRUE(read(log_) == log_bytes_) << option << " " << report << " changed the log";
            // Puts the log back, so that one spelling that got through does not fail the ones
            // after it.
            write(log_, log_bytes_);
        }
    // Nothing was left behind in either folder, no report and no temporary file.
    EXPECT_EQ(entries("A/logs"), std::vector<std::string>{kLogName});
    EXPECT_EQ(entries(""), (std::vector<std::string>{"A", "hard.csv", "link.csv"}));
}

// Only the logs that are read can be compared by identity: another station's
// log, or a new file that would be read as a log next time, is known by its name.
TEST_F(RecordsSafetyTest, AReportNamedLikeALogIsRefusedInAnyFolderAndLetterCase) {
    fs::create_directories(root_ / "B/logs");
    write(root_ / "B/logs" / kLogName, log_bytes_);
    // A new file in the folder being read, an existing log of station B, which this run is not
    // given, and upper case outside any logs folder. None of them is a log this run reads, so the
    // name alone has to stop them.
    for (const std::string& report : {path("A/logs/report.log"), path("B/logs/" + kLogName), path("aside.LOG")}) {
        const std::string message = refusal<std::runtime_error>({"A", "--html", report});
        EXPECT_NE(message.find("a report is never named *.log"), std::string::npos) << message;
    }
    // The refusal comes before the file is created, not after.
    EXPECT_FALSE(fs::exists(root_ / "A/logs/report.log"));
    EXPECT_TRUE(read(root_ / "B/logs" / kLogName) == log_bytes_) << "another station's log changed";
    EXPECT_FALSE(fs::exists(root_ / "aside.LOG"));
    // Not named like a log: never read as one.
    EXPECT_EQ(run({"A", "--csv", path("A/logs/report.csv")}), kExitClean) << out_;
}

TEST_F(RecordsSafetyTest, BothReportsOnOneFileAreRefusedAndNothingIsWritten) {
    // same.out does not exist, so its two spellings can only be compared as paths; joining with
    // "." keeps the dot in the second. old.out and other.out exist and are hard links, one file
    // under two unrelated names.
    write(root_ / "old.out", "old");
    fs::create_hard_link(root_ / "old.out", root_ / "other.out");
    for (const auto& [csv, html] : std::vector<std::pair<std::string, std::string>>{
             {path("same.out"), path("same.out")},
             {path("same.out"), (root_ / "." / "same.out").string()},
             {path("old.out"), path("other.out")}}) {
        const std::string message = refusal<UsageError>({"A", "--csv", csv, "--html", html});
        EXPECT_NE(message.find("are one file"), std::string::npos) << csv << " " << html << ": " << message;
    }
    EXPECT_EQ(entries(""), (std::vector<std::string>{"A", "old.out", "other.out"}));
    EXPECT_EQ(read(root_ / "old.out"), "old");
}

TEST_F(RecordsSafetyTest, OneLogsFolderGivenTwiceIsRefusedNamingBothArguments) {
    fs::create_directory_symlink(root_ / "A", root_ / "alias");
    const std::string a = path("A");
    // named holds both arguments as the message repeats them, with the option where one was used.
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // One folder under two station names, a symbolic link to it, and the station's folder beside
    // its own logs folder.
    for (const Case& c : std::vector<Case>{
             {{"--station", "X=" + a, "--station", "Y=" + a}, "--station X=" + a + " and --station Y=" + a},
             {{"A", "alias"}, a + " and " + path("alias")},
             {{"A", "A/logs"}, a + " and " + path("A/logs")}}) {
        const std::string message = refusal<UsageError>(c.args);
        EXPECT_NE(message.find(c.named + " are one logs folder"), std::string::npos) << message;
    }
}

// A line's folder, or a station whose logs cannot be listed: nothing would
// be read, and the report would call the line clean.
TEST_F(RecordsSafetyTest, AFolderWithoutLogsIsRefusedWithTheReason) {
    log("line/S1", kLogName, {log_started("1")});
    log("line/S2", kLogName, {log_started("1")});
    // A folder without logs, which the advice must leave out: only S1 and S2 are named as
    // stations.
    fs::create_directories(root_ / "line/notes");
    std::string message = refusal<FolderError>({"line"});
    EXPECT_NE(message.find("holds no \"logs\" folder and no log file; it holds the station folders S1, S2, read them "
                           "with:\n  progtool-records " + path("line/S1") + " " + path("line/S2")),
              std::string::npos)
        << message;

    fs::create_directories(root_ / "empty");
    message = refusal<FolderError>({"empty"});
    EXPECT_NE(message.find("holds no \"logs\" folder and no log file; give a station's folder"), std::string::npos)
        << message;

    fs::create_directories(root_ / "looped");
    // The link points to itself, so it exists but cannot be listed. That has to be told apart from
    // a logs folder that is empty.
    fs::create_directory_symlink("logs", root_ / "looped/logs");
    message = refusal<FolderError>({"looped"});
    EXPECT_NE(message.find("cannot read the folder " + path("looped/logs") + ": "), std::string::npos) << message;

    // Read, and nothing there.
    fs::create_directories(root_ / "idle/logs");
    // An empty logs folder was read and is clean, whether it is reached through the station or
    // given itself.
    EXPECT_EQ(run({"idle"}), kExitClean) << out_;
    EXPECT_EQ(run({"idle/logs"}), kExitClean) << out_;
}

TEST_F(RecordsSafetyTest, ALogThatCannotBeOpenedIsAFinding) {
    // The first link leads to itself and the second to a file that is not there; both fail when
    // opened.
    fs::create_symlink("2024-03-15-11-00-00.log", root_ / "A/logs/2024-03-15-11-00-00.log");
    fs::create_symlink("gone", root_ / "A/logs/2024-03-15-12-00-00.log");
    // Opening a pipe for reading waits until someone writes to it, so the run would hang here if
    // it opened the file without looking at its kind first.
    ASSERT_EQ(::mkfifo((root_ / "A/logs/2024-03-15-13-00-00.log").c_str(), 0600), 0);
    ASSERT_EQ(run({"A"}), kExitFindings);
    const std::string logs = path("A/logs") + "/";
    EXPECT_TRUE(said("unreadable: station A, " + logs + "2024-03-15-11-00-00.log: cannot be opened: ")) << out_;
    EXPECT_TRUE(said("unreadable: station A, " + logs + "2024-03-15-12-00-00.log: cannot be opened: ")) << out_;
    EXPECT_TRUE(said("unreadable: station A, " + logs + "2024-03-15-13-00-00.log: not a file (a device or a pipe)")) << out_;
    EXPECT_TRUE(said("station A: 1 adapter(s) programmed")) << out_;
}

TEST_F(RecordsSafetyTest, AnOptionWhereAFileNameBelongsIsNamed) {
    try {
        // Were --html taken as the name of the CSV, r.html would be left over and read as a
        // station.
        parse_command_line({"A", "--csv", "--html", "r.html"});
        FAIL() << "taken";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "--csv needs a file name, not the option --html");
    }
}

TEST_F(RecordsSafetyTest, ASummaryThatCannotBeWrittenFailsTheRunAfterTheReports) {
    const RecordsOptions options = parse_command_line({path("A"), "--csv", path("out.csv")});
    std::ostringstream out;
    // With badbit set each write to the stream fails, as on a closed or full output.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(run_plan(plan_records(options), options, out), std::runtime_error);
    // The report is already in place when the summary fails; "station," is the first 8 bytes of
    // its header line.
    EXPECT_EQ(read(root_ / "out.csv").substr(0, 8), "station,");
}

TEST_F(RecordsSafetyTest, AnOlderReportIsReplacedWholeAndNoTemporaryFileStays) {
    // Much longer than the new report, so writing over it without cutting it off would leave some
    // "x" at the end. Neither the header nor the row of this log contains that letter.
    write(root_ / "out.csv", std::string(100000, 'x'));
    ASSERT_EQ(run({"A", "--csv", path("out.csv"), "--html", path("out.html")}), kExitClean) << out_;
    EXPECT_EQ(read(root_ / "out.csv").find('x'), std::string::npos);
    EXPECT_EQ(entries(""), (std::vector<std::string>{"A", "out.csv", "out.html"}));
}

}  // namespace
