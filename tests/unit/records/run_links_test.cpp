// What the runs say about each other (an adapter programmed again, a write
// that landed in a failed run, old serial numbers no log gives) and the
// lookup of serial numbers, over small logs in the station's format.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "expected_texts.h"
#include "records_cases.h"

namespace {

using namespace expected_texts;

using RunLinksTest = RecordsCasesTest;

// The eight hex digits after "VEK" are seconds since 1970 in UTC: 0x65F45B68 is 1710513000, so
// VEK65F45B69 is one second later. The expected "programmed" times in both tables follow from
// this.
const std::string kFirst = "2024-03-15-10-00-00.log";  // INIT 10:00; VEK65F45B68 is 14:30:00 of that day

const LogFile kEnterTwice{"A", kFirst,
                          {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("VEK65F45B68"),
                           new_sn("VEK65F45B69")}};
const LogFile kFailedThenRetried{
    "A", kFirst, {log_started("289"), old_sn("FT000001"), old_sn("VEK65F45B70"), new_sn("VEK65F45B72")}};

// Adapters programmed are the runs with a new SN less those programmed again: two runs, one of
// them again, make one adapter. The count is also kept for each station, so A shows 0 adapters
// when its one run replaces a serial number given on B. A replacement is followed through failed
// runs: VEK65F45B68 is replaced by VEK65F45B72, although two runs without a new SN lie between.
TEST_F(RunLinksTest, TheSummaryCountsAdaptersAndLinksTheRunsThatShareOne) {
    const struct {
        const char* what;
        std::vector<LogFile> logs;
        // Links between runs are no findings and leave the exit code clean. A serial number given
        // to two adapters, or an unknown old one inside the logs' time span, changes it.
        int exit_code;
        // Pieces that must each occur somewhere in the terminal text. A leading \n pins a piece to
        // the start of a line.
        std::vector<std::string> said;
        // The expected end of each run's row, in the order the runs are read: status, serial
        // number written but not verified, serial number that came next. A part that does not
        // apply stays empty, as in "replaced||VEK65F45B69".
        std::vector<std::string> csv_ends;
    } cases[] = {
        {"Enter pressed twice on one adapter",
         {kEnterTwice},
         kExitClean,
         {"progtool-records: clean: no findings\n",
          "\nprogrammed again: VEK65F45B68 (station A, {A}/" + kFirst + " line 3) replaced by VEK65F45B69 (station A, {A}/" +
              kFirst + " line 5)\n",
          "totals: 1 station(s), 1 log file(s), 1 adapter(s) programmed, 2 run(s) with a new SN (1 programmed again), "
          "0 run(s) without a new SN\n"},
         {"replaced||VEK65F45B69", "programmed again||"}},
        {"Enter pressed three times: four serial numbers, one adapter",
         {{"A", kFirst,
           {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("VEK65F45B68"),
            new_sn("VEK65F45B69"), old_sn("VEK65F45B69"), new_sn("VEK65F45B6A")}}},
         kExitClean,
         {"1 adapter(s) programmed, 3 run(s) with a new SN (2 programmed again)"},
         {"replaced||VEK65F45B69", "replaced||VEK65F45B6A", "programmed again||"}},
        {"programmed on B, programmed again on A (read first)",
         {{"A", kFirst, {log_started("289"), old_sn("VEK65F45B68"), new_sn("VEK65F45B90")}},
          {"B", kFirst, {log_started("17"), old_sn("FT000001"), new_sn("VEK65F45B68")}}},
         kExitClean,
         {"programmed again: VEK65F45B68 (station B, {B}/" + kFirst + " line 3) replaced by VEK65F45B90 (station A, {A}/" +
              kFirst + " line 3)\n",
          "station A: 0 adapter(s) programmed, 1 run(s) with a new SN (1 programmed again)",
          "station B: 1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again)"},
         {"programmed again||", "replaced||VEK65F45B90"}},
        {"a replaced serial number given to another adapter is still a duplicate",
         {kEnterTwice, {"B", kFirst, {log_started("17"), old_sn("FT000002"), new_sn("VEK65F45B68")}}},
         kExitFindings,
         {"progtool-records: findings: 1 serial number given more than once\n",
          "duplicate serial number VEK65F45B68 (programmed 2024-03-15 14:30:00), given to 2 adapters:\n",
          "programmed again: VEK65F45B68 (station A, {A}/" + kFirst + " line 3) replaced by VEK65F45B69"},
         {"replaced||VEK65F45B69", "programmed again||", "programmed||"}},
        {"a run failed after the write, then retried",
         {kFailedThenRetried},
         kExitClean,
         {"progtool-records: clean: no findings\n",
          "\nwritten, not verified: VEK65F45B70 by the run at station A, {A}/" + kFirst +
              " line 2 (no \"New SN\"), read as the old SN at {A}/" + kFirst + " line 3\n",
          "1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again), 1 run(s) without a new SN\n"},
         {"written, not verified|VEK65F45B70|VEK65F45B72", "programmed||"}},
        {"Enter pressed again, that run failed after its write, then retried: one adapter",
         {{"A", kFirst,
           {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("VEK65F45B68"),
            old_sn("VEK65F45B70"), old_sn("VEK65F45B71"), new_sn("VEK65F45B72")}}},
         kExitClean,
         {"progtool-records: clean: no findings\n",
          "\nprogrammed again: VEK65F45B68 (station A, {A}/" + kFirst + " line 3) replaced by VEK65F45B72 (station A, {A}/" +
              kFirst + " line 7)\n",
          "1 adapter(s) programmed, 2 run(s) with a new SN (1 programmed again), 2 run(s) without a new SN\n"},
         {"replaced||VEK65F45B72", "written, not verified|VEK65F45B70|VEK65F45B71", "written, not verified|VEK65F45B71|VEK65F45B72",
          "programmed again||"}},
        {"a run failed last in its log, retried after an INIT",
         {{"A", kFirst, {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("FT000002")}},
          {"A", "2024-03-15-10-05-00.log", {log_started("289"), old_sn("VEK65F45B70"), new_sn("VEK65F45B72")}}},
         kExitClean,
         {"\nwritten, not verified: VEK65F45B70 by the run at station A, {A}/" + kFirst +
          " line 4 (no \"New SN\"), read as the old SN at {A}/2024-03-15-10-05-00.log line 2\n"},
         {"programmed||", "written, not verified|VEK65F45B70|VEK65F45B72", "programmed||"}},
        {"an old serial number of the station's form from before the logs",
         {{"A", kFirst, {log_started("289"), old_sn("VEK60000000"), new_sn("VEK65F45B68")}}},
         kExitClean,
         {"progtool-records: clean: no findings\n",
          "\nold SN that no log read gives: VEK60000000 (programmed 2021-01-14 08:25:36), station A, {A}/" + kFirst +
              " line 2: outside the time span of the station's logs\n"},
         {"programmed||"}},
        {"an old serial number inside the logs' time span that no log gives (the run before wrote one)",
         {{"A", kFirst,
           {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("VEK65F45000"),
            new_sn("VEK65F45B69")}}},
         kExitFindings,
         {"progtool-records: findings: 1 old serial number that no log read gives\n"
          "old SN that no log read gives: VEK65F45000 (programmed 2024-03-15 13:41:20), station A, {A}/" + kFirst +
              " line 4: inside the time span of the station's logs\n"},
         {"programmed||", "programmed||"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a case would read logs left by the one before: the 10-05-00 log of the
        // retry after an INIT would still lie in station A's folder for the next case.
        fs::remove_all(root_);
        write_logs(c.logs);
        std::vector<std::string> args;
        // Each station is named once, in the order its first log appears, so two logs of A give
        // one argument. The order matters to the case where A is read before B.
        for (const LogFile& f : c.logs)
            if (std::find(args.begin(), args.end(), f.station) == args.end()) args.push_back(f.station);
        // Full paths, because run() puts root_ before station names but passes the value after an
        // option as it stands.
        const fs::path csv = root_ / "out.csv", html = root_ / "out.html";
        args.insert(args.end(), {"--csv", csv.string(), "--html", html.string()});
        EXPECT_EQ(run(args), c.exit_code) << out_;
        // placed() fills in {A} and {B}, since the scratch folder's name differs from one test
        // process to the next.
        for (const std::string& text : c.said) EXPECT_TRUE(said(placed(text, root_))) << placed(text, root_) << out_;
        // The whole list is compared, so a missing, extra or misplaced row fails too.
        EXPECT_EQ(csv_ends(csv), c.csv_ends);
        // The page tells the same: the status and a table for each kind.
        const std::string page = read(html);
        // Equality checks both directions: the table must be there when the terminal tells of such
        // a run, and absent when it does not.
        EXPECT_EQ(page.find("table id=\"programmed-again\"") != std::string::npos, said("\nprogrammed again: "));
        EXPECT_EQ(page.find("table id=\"written-not-verified\"") != std::string::npos, said("\nwritten, not verified: "));
        // An old serial number outside the time span is told on the terminal but gets no table.
        // The exit code alone would not do, since the duplicate case has findings as well.
        EXPECT_EQ(page.find("table id=\"unknown-old-serials\"") != std::string::npos, c.exit_code == kExitFindings &&
                                                                                          said("inside the time span"));
    }
}

// A lookup finds a serial number as either the old or the new SN of a run, so VEK65F45B68 has two
// runs: the one on A that gave it and the one on B that replaced it. The chain covers the
// adapter's whole history, whichever of its serial numbers is asked for.
TEST_F(RunLinksTest, ALookupPrintsEachSerialNumbersRunsAndItsAdaptersChain) {
    // Programmed on A, programmed again on B; on A also a failed run whose write
    // landed. B's failed run comes after 14:30:09, too late for VEK65F45B70
    // (14:30:08): A's run before its retry is the one writer the logs allow.
    write_logs({{"A", kFirst,
                 {log_started("289"), old_sn("FT000123"), new_sn("VEK65F45B68"), old_sn("FT000124"),
                  old_sn("VEK65F45B70"), new_sn("VEK65F45B72"), old_sn("FT1234"), new_sn("VEK65F45B74")}},
                {"B", "2024-03-15-11-00-00.log",
                 {log_started("17"), old_sn("VEK65F45B68"), new_sn("VEK65F45B71"), old_sn("FT\\x1B9")}}});
    // 0x71 is nine more than 0x68, hence 14:30:09.
    const std::string b_run =
        "  station B, {B}/2024-03-15-11-00-00.log line 2: old SN VEK65F45B68, new SN VEK65F45B71 (line 3), INIT "
        "2024-03-15 11:00:00, programmed 2024-03-15 14:30:09\n";
    const std::string a_run = "  station A, {A}/" + kFirst +
                              " line 2: old SN FT000123, new SN VEK65F45B68 (line 3), INIT 2024-03-15 10:00:00, "
                              "programmed 2024-03-15 14:30:00\n";
    const std::string chain = "  chain: FT000123 -> VEK65F45B68 -> VEK65F45B71\n";
    // The middle serial number has no "New SN" line of its own; it is known from the old SN of the
    // retry, and the chain marks it so.
    const std::string written_chain = "  chain: FT000124 -> VEK65F45B70 (written, not verified) -> VEK65F45B72\n";
    // As Notepad saves "UTF-8 with BOM".
    write(root_ / "returned.txt", "\xEF\xBB\xBFVEK65F45B71\r\n\r\n  FT000124 \r\n");
    const struct {
        std::vector<std::string> args;
        // One serial number that is not found is enough for kExitFindings, even when another in
        // the same lookup is found.
        int exit_code;
        // The complete terminal text, with the answers in the order the serial numbers were asked
        // for.
        std::string out;
    } cases[] = {
        {{"--serial", "VEK65F45B71"}, kExitClean, "VEK65F45B71: 1 run(s)\n" + b_run + chain},
        {{"--serial", "VEK65F45B68"}, kExitClean, "VEK65F45B68: 2 run(s)\n" + a_run + b_run + chain},
        {{"--serial", "FT000123"}, kExitClean, "FT000123: 1 run(s)\n" + a_run + chain},
        {{"--serial", "VEK65F45B72"},
         kExitClean,
         "VEK65F45B72: 1 run(s)\n  station A, {A}/" + kFirst +
             " line 5: old SN VEK65F45B70, new SN VEK65F45B72 (line 6), INIT 2024-03-15 10:00:00, programmed 2024-03-15 "
             "14:30:10\n" + written_chain},
        // Found as the text of a longer serial number only: not there.
        {{"--serial", "FT123", "--serial", "FT000123"}, kExitFindings, "FT123: in no log read\nFT000123: 1 run(s)\n" + a_run + chain},
        // A control byte is looked for as the log holds it (\xHH) and reaches no terminal raw.
        {{"--serial", "FT\x1B" "9", "--serial", "\x1B[31mX"},
         kExitFindings,
         "FT\\x1B9: 1 run(s)\n  station B, {B}/2024-03-15-11-00-00.log line 4: old SN FT\\x1B9, no new SN, INIT "
         "2024-03-15 11:00:00\n  chain: FT\\x1B9\n\\x1B[31mX: in no log read\n"},
        {{"--serial-file", (root_ / "returned.txt").string()},
         kExitClean,
         "VEK65F45B71: 1 run(s)\n" + b_run + chain + "FT000124: 1 run(s)\n  station A, {A}/" + kFirst +
             " line 4: old SN FT000124, no new SN: wrote VEK65F45B70, not verified, INIT 2024-03-15 10:00:00\n" +
             written_chain},
    };
    for (const auto& c : cases) {
        // The stations come first in each case, so the table holds just the lookup options. run()
        // turns these two names into folders and leaves the serial number after "--serial"
        // untouched.
        std::vector<std::string> args{"A", "B"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // args[1] is the serial number or list file asked for, which tells the cases apart in a
        // failure.
        EXPECT_EQ(run(args), c.exit_code) << c.args[1] << out_;
        EXPECT_EQ(out_, placed(c.out, root_)) << c.args[1];
    }
}

// Found, yet a log could not be read: the history may lack its runs.
TEST_F(RunLinksTest, ALookupWithALogNotReadIsNoWholeAnswer) {
    write_logs({kEnterTwice});
    // The folder is made by hand because mkfifo, unlike write(), creates no parent folders.
    fs::create_directories(root_ / "B" / "logs");
    // A pipe with a log's name. Opening one for reading normally waits for a writer, so a run that
    // did not check the file type first could hang here. ASSERT, because the rest means nothing
    // without the pipe.
    ASSERT_EQ(mkfifo((root_ / "B" / "logs" / "2024-03-15-11-00-00.log").c_str(), 0600), 0);
    EXPECT_EQ(run({"A", "B", "--serial", "VEK65F45B69"}), kExitFindings);
    // The first line with its line end: the unreadable log is told before any answer. If there
    // were no line end, npos + 1 wraps to 0 and the comparison fails on an empty text.
    EXPECT_EQ(out_.substr(0, out_.find('\n') + 1),
              placed("unreadable: station B, {B}/2024-03-15-11-00-00.log: not a file (a device or a pipe)\n", root_));
    // The answer from the logs that were read is still given.
    EXPECT_NE(out_.find("VEK65F45B69: 1 run(s)\n"), std::string::npos) << out_;
}

// Contradictory or empty requests are a UsageError; a list file that cannot be used as text is a
// std::runtime_error. EXPECT_THROW also accepts types derived from the one named.
TEST_F(RunLinksTest, ALookupWritesNoReportAndNeedsItsSerialFile) {
    log("A", kFirst, {log_started("289")});
    EXPECT_THROW(run({"A", "--serial", "FT1", "--csv", (root_ / "r.csv").string()}), UsageError);
    // The empty value gets through run() unharmed: a[0] of an empty std::string is a null
    // character, not an access past the end.
    EXPECT_THROW(run({"A", "--serial", ""}), UsageError);
    EXPECT_THROW(run({"A", "--serial-file", (root_ / "missing.txt").string()}), std::runtime_error);
    // Blank lines are skipped, as in returned.txt above, so nothing is left to look up and the
    // file counts as an empty request.
    write(root_ / "empty.txt", "\r\n \r\n");
    EXPECT_THROW(run({"A", "--serial-file", (root_ / "empty.txt").string()}), UsageError);
    // The length is given because the text holds null bytes: without it the string would end after
    // "V". The first two bytes are the UTF-16 little-endian byte order mark.
    write(root_ / "utf16.txt", std::string("\xFF\xFEV\0E\0K\0", 8));
    EXPECT_THROW(run({"A", "--serial-file", (root_ / "utf16.txt").string()}), std::runtime_error);
}

}  // namespace
