// The runs that were one adapter, told alike by the summary, the CSV, the
// page and the lookup: one case for each way the logs once misled the record
// (a retry in the same second as the write it follows, a number another
// station gave in that second, which only a later read of that adapter rules
// out, a retry that failed before writing, one number
// given to two adapters, a clock that repeats a number on one adapter, a
// write retried at another station, a number asked for with blanks or in
// lower case), and the dense line's: where its time rules a station's own
// failed run out, where a "New SN" and another station's failed run both fit
// or a later read decides between them, a failed run that wrote nothing (its
// station read the same old SN next, at once or the next morning), two failed
// runs that fit two numbers, a doubt said in one sentence everywhere,
// a read that only one of two adapters can be, and a retry elsewhere that
// gave a number of its failed run's second; and how a station's files are
// read: a clock set back between a failed write and its retry, two station
// programs started from one folder, --help.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "expected_texts.h"
#include "command_line.h"
#include "records_cases.h"
#include "reports/html_text.h"

namespace {

using namespace expected_texts;

// A serial number is VEK plus a count of seconds in eight hexadecimal digits, so the expected
// texts can be checked by hand: VEK712A118C is 0x0C = 12 seconds past VEK712A1180, that is
// 08:00:12. The file's own name gives the INIT time that run_line repeats.
const std::string kMorning = "2030-03-01-08-00-00.log";  // VEK712A1180 is 08:00:00 of that day
// The INIT time of this file is 22:00:00, 800 seconds before VEK71A42380 was given. The "months
// later" reads of the cases stand in this file, far outside the seconds that the failed runs of
// the March morning cover.
const std::string kJune = "2030-06-01-22-00-00.log";     // VEK71A42380 is 22:13:20 of that day

// One call of the tool for particular serial numbers, or for the usage, over the logs of the case
// it belongs to.
struct Lookup {
    // These go after the station folders on the command line. The list must not be empty, because
    // check labels a failure with its last element.
    std::vector<std::string> args;
    // The complete expected output, not a part of it: check compares it for equality after placed
    // has filled in the folders. An extra chain or a missing doubt sentence therefore fails the
    // case.
    std::string out;
};

// One set of logs and everything the tool must say about it. The cases are written as aggregates,
// so the order of the fields here is the order of the values in each case, and moving a field
// would shift them all.
struct KindCase {
    const char* what;
    std::vector<LogFile> logs;
    // Doubt alone does not make the exit code kExitFindings: a read that two runs fit still ends
    // in kExitClean. A number given to two adapters, a clock set back, or an old SN that no log
    // read gives ends in kExitFindings.
    int exit_code;
    std::vector<std::string> said;      // in the summary, whatever the stations' order
    // Often the wrong account that a plausible mistake would give. Some end in a newline on
    // purpose: "replaced by X (...)\n" matches only a sentence that stops there, so it catches a
    // certain claim where the right text goes on with "; " and the doubt.
    std::vector<std::string> not_said;  // nowhere in it
    // In row order, with unused parts left empty: "programmed||" is a run whose number was neither
    // left unverified nor replaced. An empty list means that the case does not compare the rows,
    // not that the CSV has none.
    std::vector<std::string> csv_ends;  // result|written_sn|replaced_by of each row
    // The filled note cells in row order, rows without a note left out. Unlike csv_ends, an empty
    // list is compared too, and demands that no row has a note.
    std::vector<std::string> csv_notes;
    std::vector<Lookup> lookups;
};

// Runs one KindCase through the summary, the CSV, the page and the lookups. The folder root_, the
// last output out_ and the helpers that write logs and run the tool come from the base class.
class AdapterKindsTest : public RecordsCasesTest {
protected:
    // The order of the steps matters: the first run writes the CSV and the page that the later
    // checks read, and each further run replaces out_. The checks are EXPECTs, so a wrong text
    // does not hide the ones after it.
    void check(const KindCase& c) {
        SCOPED_TRACE(c.what);
        // The cases reuse the same folders and file names, above all A and kMorning. A file left
        // from the case before would add runs to this one and change its counts.
        fs::remove_all(root_);
        write_logs(c.logs);
        const std::vector<std::string> stations = stations_of(c.logs);
        // A copy, because the bare list of stations is needed again for the reversed run and for
        // each lookup, which must not carry --csv and --html.
        std::vector<std::string> args = stations;
        // Both files lie under root_, so the next case's remove_all deletes them, and a run that
        // wrote nothing cannot pass on an older case's output.
        const fs::path csv = root_ / "out.csv", html = root_ / "out.html";
        args.insert(args.end(), {"--csv", csv.string(), "--html", html.string()});
        EXPECT_EQ(run(args), c.exit_code) << out_;
        // Kept now because out_ holds the latest run only: by the time the station names are
        // compared below, it has the output of the reversed run.
        const std::string summary = out_;
        for (const std::string& text : c.said) EXPECT_TRUE(said(placed(text, root_))) << placed(text, root_) << "\n" << out_;
        // Checked for the first order of the stations only. The reversed run below repeats the
        // texts that must appear, not those that must be absent.
        for (const std::string& text : c.not_said) EXPECT_FALSE(said(placed(text, root_))) << placed(text, root_);
        // The stations' order on the command line pairs no run with another.
        std::vector<std::string> reversed(stations.rbegin(), stations.rend());
        // No --csv or --html here, so the files read below are still those of the first run. The
        // exit code of this run is not compared.
        run(reversed);
        for (const std::string& text : c.said)
            EXPECT_TRUE(said(placed(text, root_))) << "stations reversed: " << placed(text, root_) << "\n" << out_;
        // The cases about how a serial number is typed and about --help leave this list empty,
        // since the rows are not what they test.
        if (!c.csv_ends.empty()) {
            EXPECT_EQ(csv_ends(csv), c.csv_ends);
        }
        // Collected without their row numbers: what is compared is which notes appear, how often
        // and in which order. Which row holds a note is pinned only as far as csv_ends tells the
        // rows apart.
        std::vector<std::string> notes;
        const csv_cells::Table table = csv_table(csv);
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            if (!table.cell(row, "note").empty()) notes.push_back(table.cell(row, "note"));
        std::vector<std::string> expected_notes;
        // The notes name log files by folder, so the {A} in the expected text must become the real
        // path under root_ before the two lists can be equal.
        for (const std::string& n : c.csv_notes) expected_notes.push_back(placed(n, root_));
        EXPECT_EQ(notes, expected_notes);
        // What the logs cannot tell is said on the page in the same words.
        const std::string page = read(html);
        // Searching for the whole cell, from <td> to </td>, demands that the page's note is
        // exactly the CSV's, not a longer sentence that contains it. The note goes through
        // html_escape first, because the page holds it as escaped text.
        for (const std::string& n : expected_notes) EXPECT_NE(page.find("<td>" + html_escape(n) + "</td>"), std::string::npos) << n;
        // A station is named alike everywhere: each CSV row's station is one the totals and the page name.
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            const std::string& station = table.cell(row, "station");
            // The line break, the indent and the colon pin the whole name: for two programs in one
            // folder the CSV must say "A (location 289)" as the totals do, and a bare "A" would
            // not match.
            EXPECT_NE(summary.find("\n  station " + station + ": "), std::string::npos) << station;
            EXPECT_NE(page.find(html_escape(station)), std::string::npos) << station;
        }
        for (const Lookup& l : c.lookups) {
            // The station folders come first and the lookup's own arguments after them. The --help
            // case thus also shows that the usage is printed although folders were named before
            // it.
            std::vector<std::string> lookup_args = stations;
            lookup_args.insert(lookup_args.end(), l.args.begin(), l.args.end());
            run(lookup_args);
            // Equality on the whole output, so a lookup that prints the right chain and then one
            // more fails. The last argument, usually the serial number, tells which lookup it was.
            EXPECT_EQ(out_, placed(l.out, root_)) << l.args.back();
        }
    }
};

// STATION as the record names it; its logs are those of the folder FOLDER ({A}), by default its name.
std::string run_line(const std::string& station, const std::string& file, int line, const std::string& old_serial,
                     const std::string& new_serial, const std::string& programmed, std::string folder = "") {
    // The two differ when two programs share a folder: the station is then called "A (location
    // 290)", while its files are still those of {A}.
    if (folder.empty()) folder = station;
    // LINE is that of the run's "Old SN", where a run begins in the log. A failed run has no other
    // line, so this is the one place both kinds of run can be named by.
    std::string text = "  station " + station + ", {" + folder + "}/" + file + " line " + std::to_string(line) +
                       ": old SN " + old_serial;
    // Cuts the INIT time out of the file name by position: "2030-03-01-08-05-10.log" gives
    // "2030-03-01" from 0, "08" from 11, "05" from 14 and "10" from 17, joined as "2030-03-01
    // 08:05:10". A name shorter than the stamp would make substr throw or yield a cut time.
    const std::string init = file.substr(0, 10) + " " + file.substr(11, 2) + ":" + file.substr(14, 2) + ":" + file.substr(17, 2);
    // An empty PROGRAMMED marks a failed run. NEW_SERIAL then carries the tool's phrase instead of
    // a number, such as "no new SN: wrote VEK712A1180, not verified", and no second line is named.
    if (programmed.empty()) return text + ", " + new_serial + ", INIT " + init + "\n";
    // The "New SN" of a run is the line right after its "Old SN", hence LINE + 1. A case that put
    // another line between the two could not use this function.
    return text + ", new SN " + new_serial + " (line " + std::to_string(line + 1) + "), INIT " + init +
           ", programmed " + programmed + "\n";
}

// Built from kMorning and kJune, which must stay defined above it: objects at namespace scope in
// one file are initialised in the order of their definitions, and a string used before its turn is
// not yet constructed. The same holds for the other sentences put together this way.
const std::string kTwoAdapters =
    "VEK712A1180 went to 2 adapters (station A, {A}/" + kMorning + " line 3; station B, {B}/" + kMorning +
    " line 3); one of them, which the logs cannot tell, got VEK71A42380 at station B, {B}/" + kJune + " line 3";
// A retry at once, or the adapter the other station gave the number to in
// that second: adapters move between stations within a second.
const std::string kRetryOrGiven =
    "VEK712A1180 came from one of 2 runs, the logs cannot tell which (the failed run at station A, {A}/" + kMorning +
    " line 2; the \"New SN\" at station B, {B}/" + kMorning + " line 3), read as the old SN at station A, {A}/" +
    kMorning + " line 3, which gave VEK712A1181 at station A, {A}/" + kMorning + " line 4";

// The line of a number only one failed run could have written, read at another station.
std::string written_elsewhere(const std::string& serial, const std::string& writer, const std::string& writer_file,
                              int writer_line, const std::string& reader, const std::string& reader_file,
                              int reader_line) {
    // The line break at each end makes the match a full line, so a sentence that goes on with a
    // doubt does not pass for this certain one. Both stations are named because writer and reader
    // differ; where one station did both, the tool's text gives only the file for the reader.
    return "\nwritten, not verified: " + serial + " by the run at station " + writer + ", {" + writer + "}/" + writer_file +
           " line " + std::to_string(writer_line) + " (no \"New SN\"), read as the old SN at station " + reader + ", {" +
           reader + "}/" + reader_file + " line " + std::to_string(reader_line) + "\n";
}
// Station A's clock set back two hours at 10:00 (after a failed write at
// 09:59:55): the files it made since are named by the hours before.
const std::string kEightOClock = "2030-03-01-08-00-00.log", kNineOClock = "2030-03-01-09-00-00.log",
                  kAfterSetBack = "2030-03-01-08-00-10.log", kHalfPastNine = "2030-03-01-09-30-00.log";
// VEK712A2D9B is 0x1C1B = 7,195 seconds past 08:00:00, which is 09:59:55. The retry read it in the
// file of 08:00:10, which sorts by name before the file of 09:00:00 that holds the failed write.
// Paired by name order, the read would come before the write; the expected CSV rows put the nine
// o'clock file first.
const std::string kWrittenBeforeSetBack = "written, not verified: VEK712A2D9B by the run at station A, {A}/" + kNineOClock +
                                          " line 4 (no \"New SN\"), read as the old SN at {A}/" + kAfterSetBack + " line 2";
// Two station programs started from the folder A: location 289 and 290.
const std::string kProgram289 = "2030-03-01-08-00-00.log", kProgram290 = "2030-03-01-08-00-05.log",
                  kLater289 = "2030-03-01-08-05-00.log", kRetry290 = "2030-03-01-08-05-10.log";
// VEK712A12B1 is 305 seconds past 08:00:00, so 08:05:05, between the last number of program 290
// (08:00:07) and its retry (08:05:12). The files alternate 289, 290, 289, 290. Read as one
// station, the retry would follow the 08:09:00 that program 289 gave and look like a clock set
// back. A folder that goes from 289 to 290 once is the next case, and counts as one station.
const std::string kWrittenAt290 = "written, not verified: VEK712A12B1 by the run at station A (location 290), {A}/" +
                                  kProgram290 + " line 4 (no \"New SN\"), read as the old SN at {A}/" + kRetry290 + " line 2";

// The cases with one or two stations, where the account mostly follows from the lines next to each
// other. Each describes its runs through every output, so that a rule changed for the summary
// alone shows up as a difference from the CSV, the page or the lookup.
TEST_F(AdapterKindsTest, TheSummaryTheCsvAndTheLookupTellOneAccountOfEachAdapter) {
    const std::string chain3 =
        "  chain: FT000181 -> VEK712A1181 (written, not verified) -> VEK712A1189 (written, not verified) -> VEK712A118D\n";
    // VEK712A1190 appears twice because the clock went from 08:00:21 back to 08:00:16. Following a
    // chain by number alone would go round in a circle here or stop early. It has to go from run
    // to run, and the lookup of either end gives the same chain.
    const std::string chain5 = "  chain: FT000001 -> VEK712A1190 -> VEK712A1195 -> VEK712A1190 -> VEK712A1193\n";
    const KindCase cases[] = {
        {"1: a retry in the same second as the failed write it follows",
         {{"A", kMorning, {log_started("289"), old_sn("FT000068"), old_sn("VEK712A1180"), new_sn("VEK712A1180")}}},
         kExitClean,
         {"written, not verified: VEK712A1180 by the run at station A, {A}/" + kMorning +
              " line 2 (no \"New SN\"), read as the old SN at {A}/" + kMorning + " line 3\n",
          "totals: 1 station(s), 1 log file(s), 1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again)"},
         {"programmed again: "},
         {"written, not verified|VEK712A1180|VEK712A1180", "programmed||"},
         {},
         {{{"--serial", "FT000068"},
           "FT000068: 1 run(s)\n" +
               run_line("A", kMorning, 2, "FT000068", "no new SN: wrote VEK712A1180, not verified", "") +
               "  chain: FT000068 -> VEK712A1180\n"}}},
        {"2: a failed write took the number another station verified in that second, retried at once: either "
         "could be the adapter read",
         {{"A", kMorning, {log_started("289"), old_sn("FT001091"), old_sn("VEK712A1180"), new_sn("VEK712A1181")}},
          {"B", kMorning, {log_started("17"), old_sn("FT001090"), new_sn("VEK712A1180")}}},
         kExitClean,
         {"\nprogrammed again: VEK712A1180 (station B, {B}/" + kMorning + " line 3) replaced by VEK712A1181 (station A, {A}/" +
              kMorning + " line 4); " + kRetryOrGiven + "\n", "\nwritten, not verified: " + kRetryOrGiven + "\n",
          "2 adapter(s) programmed, 2 run(s) with a new SN (0 programmed again)",
          "\n  the logs cannot tell for 1 run(s): 1 to 2 adapter(s) programmed, 0 to 1 programmed again, 0 to 1 "
          "written, not verified\n"},
         {"by the run at station A"},
         {"written, not verified|VEK712A1180|VEK712A1181", "programmed again||", "perhaps replaced||VEK712A1181"},
         {kRetryOrGiven, kRetryOrGiven, kRetryOrGiven},
         {{{"--serial", "VEK712A1181"},
           "VEK712A1181: 1 run(s)\n" + run_line("A", kMorning, 3, "VEK712A1180", "VEK712A1181", "2030-03-01 08:00:01") +
               "  chain: FT001091 -> VEK712A1180 (written, not verified) -> VEK712A1181\n"
               "  chain: FT001090 -> VEK712A1180 -> VEK712A1181\n  " + kRetryOrGiven + "\n"},
          {{"--serial", "FT001090"},
           "FT001090: 1 run(s)\n" + run_line("B", kMorning, 2, "FT001090", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT001090 -> VEK712A1180 -> VEK712A1181\n  chain: FT001090 -> VEK712A1180\n  " + kRetryOrGiven +
               "\n"}}},
        {"2: the same, and the other station's adapter run again at once there: the retry read the failed write",
         {{"A", kMorning, {log_started("289"), old_sn("FT001091"), old_sn("VEK712A1180"), new_sn("VEK712A1181")}},
          {"B", kMorning,
           {log_started("17"), old_sn("FT001090"), new_sn("VEK712A1180"), old_sn("VEK712A1180"), new_sn("VEK712A1182")}}},
         kExitClean,
         {"written, not verified: VEK712A1180 by the run at station A, {A}/" + kMorning +
              " line 2 (no \"New SN\"), read as the old SN at {A}/" + kMorning + " line 3\n",
          "\nprogrammed again: VEK712A1180 (station B, {B}/" + kMorning + " line 3) replaced by VEK712A1182 (station B, {B}/" +
              kMorning + " line 5)\n",
          "2 adapter(s) programmed, 3 run(s) with a new SN (1 programmed again)"},
         {"cannot tell"},
         {"written, not verified|VEK712A1180|VEK712A1181", "programmed||", "replaced||VEK712A1182", "programmed again||"},
         {},
         {{{"--serial", "VEK712A1181"},
           "VEK712A1181: 1 run(s)\n" + run_line("A", kMorning, 3, "VEK712A1180", "VEK712A1181", "2030-03-01 08:00:01") +
               "  chain: FT001091 -> VEK712A1180 (written, not verified) -> VEK712A1181\n"},
          {{"--serial", "FT001090"},
           "FT001090: 1 run(s)\n" + run_line("B", kMorning, 2, "FT001090", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT001090 -> VEK712A1180 -> VEK712A1182\n"}}},
        {"3: a retry that failed before writing, between a failed write and its retry",
         {{"A", kMorning,
           {log_started("289"), old_sn("FT000181"), old_sn("VEK712A1181"), old_sn("VEK712A1181"), old_sn("VEK712A1189"),
            new_sn("VEK712A118D")}}},
         kExitClean,
         {"written, not verified: VEK712A1181 by the run at station A, {A}/" + kMorning +
              " line 2 (no \"New SN\"), read as the old SN at {A}/" + kMorning + " line 3\n",
          "written, not verified: VEK712A1189 by the run at station A, {A}/" + kMorning +
              " line 4 (no \"New SN\"), read as the old SN at {A}/" + kMorning + " line 5\n",
          "1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again), 3 run(s) without a new SN"},
         {"by the run at station A, {A}/" + kMorning + " line 3"},
         {"written, not verified|VEK712A1181|VEK712A1189", "no new SN||", "written, not verified|VEK712A1189|VEK712A118D",
          "programmed||"},
         {},
         {{{"--serial", "FT000181"},
           "FT000181: 1 run(s)\n" +
               run_line("A", kMorning, 2, "FT000181", "no new SN: wrote VEK712A1181, not verified", "") + chain3},
          {{"--serial", "VEK712A118D"},
           "VEK712A118D: 1 run(s)\n" + run_line("A", kMorning, 5, "VEK712A1189", "VEK712A118D", "2030-03-01 08:00:13") +
               chain3}}},
        {"4: one number given to two adapters, then one of them programmed again",
         {{"A", kMorning, {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1180")}},
          {"B", kMorning, {log_started("17"), old_sn("FT000002"), new_sn("VEK712A1180"), old_sn("FT000003"), new_sn("VEK712A1183")}},
          {"B", kJune, {log_started("17"), old_sn("VEK712A1180"), new_sn("VEK71A42380")}}},
         kExitFindings,
         {"progtool-records: findings: 1 serial number given more than once\n",
          "\nprogrammed again: one of VEK712A1180 (station A, {A}/" + kMorning + " line 3), VEK712A1180 (station B, {B}/" + kMorning +
              " line 3) replaced by VEK71A42380 (station B, {B}/" + kJune + " line 3); " + kTwoAdapters + "\n",
          "totals: 2 station(s), 3 log file(s), 3 adapter(s) programmed, 4 run(s) with a new SN (1 programmed again)"},
         {"replaced by VEK71A42380 (station B, {B}/" + kJune + " line 3)\n"},
         {"perhaps replaced||VEK71A42380", "perhaps replaced||VEK71A42380", "programmed||", "programmed again||"},
         {kTwoAdapters, kTwoAdapters, kTwoAdapters},
         {{{"--serial", "FT000001"},
           "FT000001: 1 run(s)\n" + run_line("A", kMorning, 2, "FT000001", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT000001 -> VEK712A1180 -> VEK71A42380\n  chain: FT000001 -> VEK712A1180\n  " + kTwoAdapters +
               "\n"},
          {{"--serial", "VEK71A42380"},
           "VEK71A42380: 1 run(s)\n" + run_line("B", kJune, 2, "VEK712A1180", "VEK71A42380", "2030-06-01 22:13:20") +
               "  chain: FT000001 -> VEK712A1180 -> VEK71A42380\n  chain: FT000002 -> VEK712A1180 -> VEK71A42380\n  " +
               kTwoAdapters + "\n"},
          {{"--serial", "VEK712A1180"},
           "VEK712A1180: 3 run(s)\n" + run_line("A", kMorning, 2, "FT000001", "VEK712A1180", "2030-03-01 08:00:00") +
               run_line("B", kMorning, 2, "FT000002", "VEK712A1180", "2030-03-01 08:00:00") +
               run_line("B", kJune, 2, "VEK712A1180", "VEK71A42380", "2030-06-01 22:13:20") +
               "  chain: FT000001 -> VEK712A1180 -> VEK71A42380\n  chain: FT000001 -> VEK712A1180\n"
               "  chain: FT000002 -> VEK712A1180 -> VEK71A42380\n  chain: FT000002 -> VEK712A1180\n  " +
               kTwoAdapters + "\n"}}},
        {"5: a clock that repeats a number on one adapter",
         {{"A", kMorning,
           {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1190"), old_sn("VEK712A1190"), new_sn("VEK712A1195"),
            old_sn("VEK712A1195"), new_sn("VEK712A1190"), old_sn("VEK712A1190"), new_sn("VEK712A1193")}}},
         kExitFindings,
         {"progtool-records: findings: 1 clock set back\n",
          "1 adapter(s) programmed, 4 run(s) with a new SN (3 programmed again)"},
         {"duplicate serial number", "given to"},
         {"replaced||VEK712A1195", "replaced||VEK712A1190", "replaced||VEK712A1193", "programmed again||"},
         {},
         {{{"--serial", "FT000001"},
           "FT000001: 1 run(s)\n" + run_line("A", kMorning, 2, "FT000001", "VEK712A1190", "2030-03-01 08:00:16") + chain5},
          {{"--serial", "VEK712A1193"},
           "VEK712A1193: 1 run(s)\n" + run_line("A", kMorning, 8, "VEK712A1190", "VEK712A1193", "2030-03-01 08:00:19") +
               chain5}}},
        {"6: a write that landed, retried at another station",
         {{"A", kMorning, {log_started("289"), old_sn("FT000010")}},
          {"B", kMorning, {log_started("17"), old_sn("VEK712A1182"), new_sn("VEK712A1186")}}},
         kExitClean,
         {"progtool-records: clean: no findings\n", written_elsewhere("VEK712A1182", "A", kMorning, 2, "B", kMorning, 2),
          "1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again), 1 run(s) without a new SN"},
         {"old SN that no log read gives", "likely written"},
         {"written, not verified|VEK712A1182|VEK712A1186", "programmed||"},
         {},
         {{{"--serial", "FT000010"},
           "FT000010: 1 run(s)\n" +
               run_line("A", kMorning, 2, "FT000010", "no new SN: wrote VEK712A1182, not verified", "") +
               "  chain: FT000010 -> VEK712A1182 (written, not verified) -> VEK712A1186\n"},
          {{"--serial", "VEK712A1186"},
           "VEK712A1186: 1 run(s)\n" + run_line("B", kMorning, 2, "VEK712A1182", "VEK712A1186", "2030-03-01 08:00:06") +
               "  chain: FT000010 -> VEK712A1182 (written, not verified) -> VEK712A1186\n"}}},
        {"7: a serial number asked for with blanks around it or in lower case",
         {{"A", kMorning, {log_started("289"), old_sn("FT00ab12"), new_sn("VEK712A1180")}}},
         kExitClean,
         {},
         {},
         {},
         {},
         {{{"--serial", " VEK712A1180", "--serial", "FT00AB12\t"},
           "VEK712A1180: 1 run(s)\n" + run_line("A", kMorning, 2, "FT00ab12", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT00ab12 -> VEK712A1180\nFT00ab12: 1 run(s)\n" +
               run_line("A", kMorning, 2, "FT00ab12", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT00ab12 -> VEK712A1180\n"},
          {{"--serial", "vek712a1180 "},
           "VEK712A1180: 1 run(s)\n" + run_line("A", kMorning, 2, "FT00ab12", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT00ab12 -> VEK712A1180\n"}}},
        {"8: a clock set back between a failed write and its retry: the files made since sort among the hours before",
         {{"A", kEightOClock, {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1182"), old_sn("FT000002"), new_sn("VEK712A1F86")}},
          {"A", kNineOClock, {log_started("289"), old_sn("FT000003"), new_sn("VEK712A1F92"), old_sn("FT000004")}},
          {"A", kAfterSetBack, {log_started("289"), old_sn("VEK712A2D9B"), new_sn("VEK712A118C"), old_sn("FT000005"), new_sn("VEK712A21E8")}},
          {"A", kHalfPastNine, {log_started("289"), old_sn("FT000006"), new_sn("VEK712A269A"), old_sn("FT000007"), new_sn("VEK712A2ECC")}}},
         kExitFindings,
         {"progtool-records: findings: 1 clock set back\n", "\n" + kWrittenBeforeSetBack + "\n",
          "7 adapter(s) programmed, 7 run(s) with a new SN (0 programmed again), 1 run(s) without a new SN"},
         {"old SN that no log read gives"},
         {"programmed||", "programmed||", "programmed||", "written, not verified|VEK712A2D9B|VEK712A118C", "programmed||",
          "programmed||", "programmed||", "programmed||"},
         {},
         {{{"--serial", "FT000004"},
           "FT000004: 1 run(s)\n" + run_line("A", kNineOClock, 4, "FT000004", "no new SN: wrote VEK712A2D9B, not verified", "") +
               "  chain: FT000004 -> VEK712A2D9B (written, not verified) -> VEK712A118C\n"},
          {{"--serial", "VEK712A118C"},
           "VEK712A118C: 1 run(s)\n" + run_line("A", kAfterSetBack, 2, "VEK712A2D9B", "VEK712A118C", "2030-03-01 08:00:12") +
               "  chain: FT000004 -> VEK712A2D9B (written, not verified) -> VEK712A118C\n"}}},
        {"9: two station programs started from one folder interleave their INIT files",
         {{"A", kProgram289, {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1182"), old_sn("FT000003"), new_sn("VEK712A1270")}},
          {"A", kProgram290, {log_started("290"), old_sn("FT000002"), new_sn("VEK712A1187"), old_sn("FT000004")}},
          {"A", kLater289, {log_started("289"), old_sn("FT000005"), new_sn("VEK712A12AE"), old_sn("FT000006"), new_sn("VEK712A139C")}},
          {"A", kRetry290, {log_started("290"), old_sn("VEK712A12B1"), new_sn("VEK712A12B8")}}},
         kExitClean,
         {"progtool-records: clean: no findings\n", "\n" + kWrittenAt290 + "\n",
          "totals: 2 station(s), 4 log file(s), 6 adapter(s) programmed, 6 run(s) with a new SN (0 programmed again), 1 run(s) "
          "without a new SN\n  station A (location 289): 4 adapter(s)"},
         {"clock set back", "old SN that no log read gives"},
         {"programmed||", "programmed||", "programmed||", "programmed||", "programmed||", "written, not verified|VEK712A12B1|VEK712A12B8",
          "programmed||"},
         {},
         {{{"--serial", "FT000004"},
           "FT000004: 1 run(s)\n" +
               run_line("A (location 290)", kProgram290, 4, "FT000004", "no new SN: wrote VEK712A12B1, not verified", "", "A") +
               "  chain: FT000004 -> VEK712A12B1 (written, not verified) -> VEK712A12B8\n"}}},
        {"9: one station program that moved to another port is one station",
         {{"A", kProgram289, {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1182"), old_sn("FT000002")}},
          {"A", kLater289, {log_started("290"), old_sn("VEK712A11F8"), new_sn("VEK712A12AE")}}},
         kExitClean,
         {"progtool-records: clean: no findings\n",
          "totals: 1 station(s), 2 log file(s), 2 adapter(s) programmed, 2 run(s) with a new SN (0 programmed again)"},
         {"location 2", "clock set back"},
         {"programmed||", "written, not verified|VEK712A11F8|VEK712A12AE", "programmed||"},
         {},
         {}},
        {"11: --help, -h and /? print the usage and read nothing",
         {{"A", kMorning, {log_started("289"), old_sn("FT000001"), new_sn("VEK712A1180")}}},
         kExitClean,
         {},
         {},
         {},
         {},
         {{{"--help"}, kUsage}, {{"-h"}, kUsage}, {{"/?"}, kUsage}, {{"--serial", "FT000001", "--bogus", "--help"}, kUsage}}},
    };
    // The cases are independent, since check clears root_ first, and a failed one does not stop
    // the rest. The name it puts in the trace tells which case a message belongs to.
    for (const KindCase& c : cases) check(c);
}


// The serial number of SECONDS after 08:00:00 of kMorning's day.
std::string at_second(unsigned seconds) {
    // Room for the three letters, eight hexadecimal digits and the closing zero, 12 characters in
    // all.
    char text[16];
    // For example 3600 is 0xE10, and 0x712A1180 + 0xE10 gives VEK712A1F90, the number of 09:00:00.
    // The padding to eight digits and the capitals matter, because the result is compared with
    // texts written out by hand.
    std::snprintf(text, sizeof text, "VEK%08X", 0x712A1180u + seconds);
    return text;
}

// A lookup the account answers, but the lookup alone does not read yet the
// runs that decide it (a failed run of another station whose seconds hold a
// number a run gave, a retry there months later): what its answer must hold.
struct PendingLookup {
    // Appended to the stations of the case that the lookup test pairs with this entry. The entry
    // itself does not say which case that is.
    std::vector<std::string> args;
    // Texts that must each occur somewhere in the answer. This is looser than Lookup::out, which
    // has to equal the output as a whole: further lines do not fail here.
    std::vector<std::string> holds;
};

// The INIT time of kMorning, in the form the tool prints it.
const std::string kMarch = "2030-03-01 08:00:00";
const std::string kFebruary = "2031-02-20-18-00-00.log";  // VEK73000000 is 18:50:40 of that day

// The second in question is 08:00:05. Station A gave that number, and B's failed run lies between
// the numbers of 08:00:03 and 08:00:08, so it could have written it as well. Neither run has a
// later line that settles it, and the read at C fits both.
const std::string kBothFit = "VEK712A1185 came from one of 2 runs, the logs cannot tell which (the \"New SN\" at station A, {A}/" +
                             kMorning + " line 3; the failed run at station B, {B}/" + kMorning +
                             " line 4), read as the old SN at station C, {C}/" + kJune +
                             " line 2, which gave VEK71A42380 at station C, {C}/" + kJune + " line 3";
std::string two_failed_runs(const std::string& serial, int line) {
    return serial + " likely written by one of 2 failed runs, the logs cannot tell which (station A, {A}/" + kMorning +
           " line 4; station B, {B}/" + kMorning + " line 4), read as the old SN at station C, {C}/" + kJune + " line " +
           std::to_string(line);
}
// Ends in "was run again", not in "got" and a number as kTwoAdapters does, because the run at C
// that read VEK712A1180 has no "New SN" of its own. The number the adapter ended with was given by
// the retry after it.
const std::string kRunAgain = "VEK712A1180 went to 2 adapters (station A, {A}/" + kMorning + " line 3; station B, {B}/" +
                              kMorning + " line 3); one of them, which the logs cannot tell, was run again at station C, {C}/" +
                              kJune + " line 2";

// A dense line: stations a second apart, failed writes retried elsewhere.
std::vector<KindCase> dense_line_cases(std::vector<PendingLookup>& pending) {
    const std::string started_a = log_started("289"), started_b = log_started("17"), started_c = log_started("33");
    // Both chains are expected for one serial number: the failed runs of FT000032 and FT000035
    // each fit VEK712A1185, so the lookup has to show either adapter as the possible start.
    const std::string a_chain = "  chain: FT000032 -> VEK712A1185 (written, not verified) -> VEK71A42380\n"
                                "  chain: FT000035 -> VEK712A1185 (written, not verified) -> VEK71A42380\n";
    // Replaces whatever the caller's vector held. The entries belong, in this order, to the
    // second, second, third and sixth of the cases returned below. The lookup test picks those
    // cases by index, so adding, removing or moving an entry or a case means changing its table
    // too.
    pending = {
        {{"--serial", "VEK71A42380"},
         {"  chain: FT000011 -> VEK712A1185 -> VEK71A42380\n",
          "  chain: FT000013 -> VEK712A1185 (written, not verified) -> VEK71A42380\n", "  " + kBothFit + "\n"}},
        {{"--serial", "FT000011"}, {"  chain: FT000011 -> VEK712A1185 -> VEK71A42380\n", "  chain: FT000011 -> VEK712A1185\n",
                                    "  " + kBothFit + "\n"}},
        {{"--serial", "VEK71A42380"}, {"  chain: FT000013 -> VEK712A1185 (written, not verified) -> VEK71A42380\n"}},
        {{"--serial", "FT000035"},
         {"  chain: FT000035 -> VEK712A1185 (written, not verified) -> VEK71A42380\n",
          "  chain: FT000035 -> VEK712A1186 (written, not verified) -> VEK71A42381\n"}},
    };
    // What decides most cases is the span a failed run can have written in, between the numbers
    // its station gave before and after it. In the first, A's failed run lies between seconds 3600
    // and 3610 and cannot have written second 5, although A itself read that number next; B's lies
    // between 4 and 10 and can. In issue 4 the spans 2 to 9 and 3 to 8 both hold seconds 5 and 6,
    // so two pairings remain, yet the totals are the same in both: "6 to 6" and "2 to 2".
    return {
        {"issue 1: the number read is an hour older than its station's failed run can write; another station's "
         "failed run of that second wrote it",
         {{"A", kMorning,
           {started_a, old_sn("FT000001"), new_sn(at_second(3600)), old_sn("FT000002"), old_sn(at_second(5)),
            new_sn(at_second(3610))}},
          {"B", kMorning,
           {started_b, old_sn("FT000003"), new_sn(at_second(4)), old_sn("FT000004"), old_sn("FT000005"),
            new_sn(at_second(10))}}},
         kExitClean,
         {written_elsewhere("VEK712A1185", "B", kMorning, 4, "A", kMorning, 5),
          "4 adapter(s) programmed, 4 run(s) with a new SN (0 programmed again), 2 run(s) without a new SN"},
         {"by the run at station A", "likely written", "cannot tell"},
         {"programmed||", "no new SN||", "programmed||", "programmed||",
          "written, not verified|VEK712A1185|VEK712A1F9A", "programmed||"},
         {},
         {{{"--serial", "VEK712A1F9A", "--serial", "FT000004"},
           "VEK712A1F9A: 1 run(s)\n" + run_line("A", kMorning, 5, "VEK712A1185", "VEK712A1F9A", "2030-03-01 09:00:10") +
               "  chain: FT000004 -> VEK712A1185 (written, not verified) -> VEK712A1F9A\nFT000004: 1 run(s)\n" +
               run_line("B", kMorning, 4, "FT000004", "no new SN: wrote VEK712A1185, not verified", "") +
               "  chain: FT000004 -> VEK712A1185 (written, not verified) -> VEK712A1F9A\n"}}},
        {"issue 2: a \"New SN\" and another station's failed run of that second both fit a read months later",
         {{"A", kMorning, {started_a, old_sn("FT000011"), new_sn(at_second(5))}},
          {"B", kMorning,
           {started_b, old_sn("FT000012"), new_sn(at_second(3)), old_sn("FT000013"), old_sn("FT000014"),
            new_sn(at_second(8))}},
          {"C", kJune, {started_c, old_sn(at_second(5)), new_sn("VEK71A42380")}}},
         kExitClean,
         {"\nprogrammed again: VEK712A1185 (station A, {A}/" + kMorning + " line 3) replaced by VEK71A42380 (station C, {C}/" + kJune +
              " line 3); " + kBothFit + "\n", "\nwritten, not verified: " + kBothFit + "\n",
          "\n  the logs cannot tell for 1 run(s): 3 to 4 adapter(s) programmed, 0 to 1 programmed again, 0 to 1 "
          "written, not verified\n"},
         {"replaced by VEK71A42380 (station C, {C}/" + kJune + " line 3)\n"},
         {"perhaps replaced||VEK71A42380", "programmed||", "written, not verified|VEK712A1185|VEK71A42380",
          "programmed||", "programmed again||"},
         {kBothFit, kBothFit, kBothFit},
         {}},
        {"issue 2: the \"New SN\" was read again at once at its own station, so the read months later is the "
         "failed run's write",
         {{"A", kMorning, {started_a, old_sn("FT000011"), new_sn(at_second(5)), old_sn(at_second(5)), new_sn(at_second(7))}},
          {"B", kMorning,
           {started_b, old_sn("FT000012"), new_sn(at_second(3)), old_sn("FT000013"), old_sn("FT000014"),
            new_sn(at_second(8))}},
          {"C", kJune, {started_c, old_sn(at_second(5)), new_sn("VEK71A42380")}}},
         kExitClean,
         {"\nprogrammed again: VEK712A1185 (station A, {A}/" + kMorning + " line 3) replaced by VEK712A1187 (station A, {A}/" +
              kMorning + " line 5)\n",
          written_elsewhere("VEK712A1185", "B", kMorning, 4, "C", kJune, 2),
          "4 adapter(s) programmed, 5 run(s) with a new SN (1 programmed again)"},
         {"replaced by VEK71A42380", "cannot tell", "likely written"},
         {"replaced||VEK712A1187", "programmed again||", "programmed||", "written, not verified|VEK712A1185|VEK71A42380",
          "programmed||", "programmed||"},
         {},
         {}},
        {"issue 3: a failed run whose next run read the same old SN wrote nothing another station read",
         {{"A", kMorning, {started_a, old_sn("FT000021"), old_sn("FT000021"), new_sn(at_second(10))}},
          {"B", kMorning, {started_b, old_sn(at_second(4)), new_sn(at_second(12)), old_sn(at_second(6)), new_sn(at_second(14))}}},
         kExitFindings,
         {"progtool-records: findings: 2 old serial numbers that no log read gives\n",
          "old SN that no log read gives: VEK712A1184 (programmed 2030-03-01 08:00:04), station B, {B}/" + kMorning +
              " line 2: inside the time span of the station's logs\n",
          "old SN that no log read gives: VEK712A1186 (programmed 2030-03-01 08:00:06), station B, {B}/" + kMorning +
              " line 4: inside the time span of the station's logs\n"},
         {"likely written", "written, not verified"},
         {"no new SN||", "programmed||", "programmed||", "programmed||"},
         {},
         {{{"--serial", "FT000021"},
           "FT000021: 2 run(s)\n" + run_line("A", kMorning, 2, "FT000021", "no new SN", "") +
               run_line("A", kMorning, 3, "FT000021", "VEK712A118A", "2030-03-01 08:00:10") +
               "  chain: FT000021 -> VEK712A118A\n"},
          {{"--serial", "VEK712A118C"},
           "VEK712A118C: 1 run(s)\n" + run_line("B", kMorning, 2, "VEK712A1184", "VEK712A118C", "2030-03-01 08:00:12") +
               "  chain: VEK712A1184 -> VEK712A118C\n"}}},
        {"issue 3: a failed run last in its file whose station read the same old SN the next morning",
         {{"A", kMorning, {started_a, old_sn("FT000020"), new_sn(at_second(1)), old_sn("FT000021")}},
          {"A", "2030-03-02-08-00-00.log", {started_a, old_sn("FT000021"), new_sn("VEK712B6310")}},
          {"B", kMorning, {started_b, old_sn(at_second(4)), new_sn(at_second(12))}}},
         kExitFindings,
         {"progtool-records: findings: 1 old serial number that no log read gives\n",
          "old SN that no log read gives: VEK712A1184 (programmed 2030-03-01 08:00:04), station B, {B}/" + kMorning +
              " line 2: inside the time span of the station's logs\n"},
         {"likely written", "written, not verified"},
         {"programmed||", "no new SN||", "programmed||", "programmed||"},
         {},
         {{{"--serial", "VEK712A118C"},
           "VEK712A118C: 1 run(s)\n" + run_line("B", kMorning, 2, "VEK712A1184", "VEK712A118C", "2030-03-01 08:00:12") +
               "  chain: VEK712A1184 -> VEK712A118C\n"}}},
        {"issue 4: two failed runs at two stations fit two numbers read months later, in either order",
         {{"A", kMorning,
           {started_a, old_sn("FT000031"), new_sn(at_second(2)), old_sn("FT000032"), old_sn("FT000033"),
            new_sn(at_second(9))}},
          {"B", kMorning,
           {started_b, old_sn("FT000034"), new_sn(at_second(3)), old_sn("FT000035"), old_sn("FT000036"),
            new_sn(at_second(8))}},
          {"C", kJune,
           {started_c, old_sn(at_second(5)), new_sn("VEK71A42380"), old_sn(at_second(6)), new_sn("VEK71A42381")}}},
         kExitClean,
         {"\nwritten, not verified: " + two_failed_runs("VEK712A1185", 2) + "\n",
          "\nwritten, not verified: " + two_failed_runs("VEK712A1186", 4) + "\n",
          "\n  the logs cannot tell for 2 run(s): 6 to 6 adapter(s) programmed, 0 to 0 programmed again, 2 to 2 "
          "written, not verified\n"},
         {"likely written by the failed run"},
         {"programmed||", "written, not verified|VEK712A1185|VEK71A42380", "programmed||", "programmed||",
          "written, not verified|VEK712A1186|VEK71A42381", "programmed||", "programmed||", "programmed||"},
         {two_failed_runs("VEK712A1185", 2), two_failed_runs("VEK712A1186", 4), two_failed_runs("VEK712A1185", 2),
          two_failed_runs("VEK712A1186", 4)},
         {{{"--serial", "VEK71A42380"},
           "VEK71A42380: 1 run(s)\n" + run_line("C", kJune, 2, "VEK712A1185", "VEK71A42380", "2030-06-01 22:13:20") +
               a_chain + "  " + two_failed_runs("VEK712A1185", 2) + "\n"}}},
        {"issue 5: a number given to two adapters in one second, one of them back months later with a failed "
         "write and a retry: one sentence everywhere",
         {{"A", kMorning, {started_a, old_sn("FT000001"), new_sn(at_second(0))}},
          {"B", kMorning, {started_b, old_sn("FT000002"), new_sn(at_second(0))}},
          {"C", kJune, {started_c, old_sn(at_second(0)), old_sn("VEK71A42370"), new_sn("VEK71A42380")}}},
         kExitFindings,
         {"\nprogrammed again: one of VEK712A1180 (station A, {A}/" + kMorning + " line 3), VEK712A1180 (station B, {B}/" + kMorning +
              " line 3) replaced by VEK71A42380 (station C, {C}/" + kJune + " line 4); " + kRunAgain + "\n",
          "\nwritten, not verified: VEK71A42370 by the run at station C, {C}/" +
              kJune + " line 2 (no \"New SN\"), read as the old SN at {C}/" + kJune + " line 3\n",
          "2 adapter(s) programmed, 3 run(s) with a new SN (1 programmed again)"},
         {"went to 1 adapters", "one of 1 runs"},
         {"perhaps replaced||VEK71A42380", "perhaps replaced||VEK71A42380",
          "written, not verified|VEK71A42370|VEK71A42380", "programmed again||"},
         {kRunAgain, kRunAgain, kRunAgain, kRunAgain},
         {{{"--serial", "VEK71A42380"},
           "VEK71A42380: 1 run(s)\n" + run_line("C", kJune, 3, "VEK71A42370", "VEK71A42380", "2030-06-01 22:13:20") +
               "  chain: FT000001 -> VEK712A1180 -> VEK71A42370 (written, not verified) -> VEK71A42380\n"
               "  chain: FT000002 -> VEK712A1180 -> VEK71A42370 (written, not verified) -> VEK71A42380\n  " +
               kRunAgain + "\n"}}},
        {"issue 6: a number given at two stations, one adapter read again at once at its own station: the read "
         "a year later is the other",
         {{"A", kMorning, {started_a, old_sn("FT000001"), new_sn(at_second(0)), old_sn(at_second(0)), new_sn(at_second(3))}},
          {"B", kMorning, {started_b, old_sn("FT000002"), new_sn(at_second(0))}},
          {"C", kFebruary, {started_c, old_sn(at_second(0)), new_sn("VEK73000000")}}},
         kExitFindings,
         {"progtool-records: findings: 1 serial number given more than once\n",
          "\nprogrammed again: VEK712A1180 (station A, {A}/" + kMorning + " line 3) replaced by VEK712A1183 (station A, {A}/" +
              kMorning + " line 5)\n",
          "\nprogrammed again: VEK712A1180 (station B, {B}/" + kMorning +
              " line 3) replaced by VEK73000000 (station C, {C}/" + kFebruary + " line 3)\n"},
         {"went to 2 adapters", "cannot tell"},
         {"replaced||VEK712A1183", "programmed again||", "replaced||VEK73000000", "programmed again||"},
         {},
         {{{"--serial", "VEK73000000"},
           "VEK73000000: 1 run(s)\n" + run_line("C", kFebruary, 2, "VEK712A1180", "VEK73000000", "2031-02-20 18:50:40") +
               "  chain: FT000002 -> VEK712A1180 -> VEK73000000\n"},
          {{"--serial", "FT000001"},
           "FT000001: 1 run(s)\n" + run_line("A", kMorning, 2, "FT000001", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT000001 -> VEK712A1180 -> VEK712A1183\n"}}},
        {"issue 12: a failed write retried at another station in the same second, which gave the number it read "
         "(and again at once)",
         {{"A", kMorning,
           {started_a, old_sn("FT000041"), new_sn(at_second(2)), old_sn("FT000042"), old_sn("FT000043"),
            new_sn(at_second(9))}},
          {"B", kMorning,
           {started_b, old_sn("FT000044"), new_sn(at_second(1)), old_sn(at_second(5)), new_sn(at_second(5)),
            old_sn(at_second(5)), new_sn(at_second(5))}}},
         kExitClean,
         {"progtool-records: clean: no findings\n",
          "\nprogrammed again: VEK712A1185 (station B, {B}/" + kMorning + " line 5) replaced by VEK712A1185 (station B, {B}/" +
              kMorning + " line 7)\n",
          written_elsewhere("VEK712A1185", "A", kMorning, 4, "B", kMorning, 4),
          "4 adapter(s) programmed, 5 run(s) with a new SN (1 programmed again), 1 run(s) without a new SN"},
         {"cannot tell", "likely written"},
         {"programmed||", "written, not verified|VEK712A1185|VEK712A1185", "programmed||", "programmed||",
          "replaced||VEK712A1185", "programmed again||"},
         {},
         {{{"--serial", "FT000042"},
           "FT000042: 1 run(s)\n" + run_line("A", kMorning, 4, "FT000042", "no new SN: wrote VEK712A1185, not verified", "") +
               "  chain: FT000042 -> VEK712A1185\n"}}},
    };
}

// Pairs of cases differ by a line or two that settle the matter. In issue 2 the read at C stays
// open until A's own adapter is read again at A, which leaves B's failed run as the only writer.
// In issue 3 the next run at A read the same old SN, so the failed run had written nothing, and
// the unknown numbers at B become findings instead of being credited to it.
TEST_F(AdapterKindsTest, ADenseLineIsCertainOnlyWhereItsLogsDecide) {
    // Only filled here because dense_line_cases needs somewhere to put it; this test does not use
    // the entries.
    std::vector<PendingLookup> pending;
    for (const KindCase& c : dense_line_cases(pending)) check(c);
}

// A lookup alone names what the summary leaves open: the failed runs of other
// stations whose seconds hold a number a run gave, and a retry months later.
TEST_F(AdapterKindsTest, ALookupAloneNamesWhatTheSummaryLeavesOpen) {
    std::vector<PendingLookup> pending;
    // Must outlive the table of pointers below, which points into this vector. As it is const,
    // nothing can make it grow and move its elements.
    const std::vector<KindCase> cases = dense_line_cases(pending);
    // Entry i is the case whose logs pending[i] is asked over: both lookups of the open read in
    // issue 2, the settled form of issue 2, and the two failed runs of issue 4. The table needs at
    // least as many entries as pending, or the loop reads past its end.
    const KindCase* with[] = {&cases[1], &cases[1], &cases[2], &cases[5]};
    for (std::size_t i = 0; i < pending.size(); ++i) {
        fs::remove_all(root_);
        // The logs are written here instead of through check, which compares the whole output of a
        // lookup and would first run the summary. Here the tool is started once for each entry,
        // with the lookup alone.
        write_logs(with[i]->logs);
        std::vector<std::string> args = stations_of(with[i]->logs);
        args.insert(args.end(), pending[i].args.begin(), pending[i].args.end());
        // The exit code is not compared; the test is about the chains and the sentence of doubt in
        // the answer.
        run(args);
        // Each text is looked for by itself, so their order in the output is free. Chains are
        // given with their indent and line break, which keeps "FT000011 -> VEK712A1185" as a
        // complete chain apart from the longer one that begins the same way.
        for (const std::string& text : pending[i].holds) EXPECT_TRUE(said(placed(text, root_))) << placed(text, root_) << out_;
    }
}

}  // namespace
