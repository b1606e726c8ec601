// The runs that were one adapter, told alike by the summary, the CSV and the
// lookup: one case for each way the logs once misled the record (a retry in
// the same second as the write it follows, a number another station gave in
// that second, a retry that failed before writing, one number given to two
// adapters, a clock that repeats a number on one adapter, a write retried
// at another station, a number asked for with blanks or in lower case).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_texts.h"
#include "records_cases.h"

namespace {

using namespace expected_texts;

const std::string kMorning = "2030-03-01-08-00-00.log";  // VEK712A1180 is 08:00:00 of that day
const std::string kJune = "2030-06-01-22-00-00.log";     // VEK71A42380 is 22:13:20 of that day

struct Lookup {
    std::vector<std::string> args;
    std::string out;
};

struct KindCase {
    const char* what;
    std::vector<LogFile> logs;
    int exit_code;
    std::vector<std::string> said;      // in the summary
    std::vector<std::string> not_said;  // nowhere in it
    std::vector<std::string> csv_ends;  // result|written_sn|replaced_by of each row
    std::vector<std::string> csv_notes;
    std::vector<Lookup> lookups;
};

class AdapterKindsTest : public RecordsCasesTest {
protected:
    void check(const KindCase& c) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_);
        write_logs(c.logs);
        const std::vector<std::string> stations = stations_of(c.logs);
        std::vector<std::string> args = stations;
        const fs::path csv = root_ / "out.csv", html = root_ / "out.html";
        args.insert(args.end(), {"--csv", csv.string(), "--html", html.string()});
        EXPECT_EQ(run(args), c.exit_code) << out_;
        const std::string summary = out_;
        for (const std::string& text : c.said) EXPECT_TRUE(said(placed(text, root_))) << placed(text, root_) << "\n" << out_;
        for (const std::string& text : c.not_said) EXPECT_FALSE(said(placed(text, root_))) << placed(text, root_);
        if (!c.csv_ends.empty()) {
            EXPECT_EQ(csv_ends(csv), c.csv_ends);
        }
        std::vector<std::string> notes;
        const csv_cells::Table table = csv_table(csv);
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            if (!table.cell(row, "note").empty()) notes.push_back(table.cell(row, "note"));
        std::vector<std::string> expected_notes;
        for (const std::string& n : c.csv_notes) expected_notes.push_back(placed(n, root_));
        EXPECT_EQ(notes, expected_notes);
        // What the logs cannot tell is said on the page in the same words.
        const std::string page = read(html);
        for (const std::string& n : expected_notes) EXPECT_NE(page.find(n), std::string::npos) << n;
        for (const Lookup& l : c.lookups) {
            std::vector<std::string> lookup_args = stations;
            lookup_args.insert(lookup_args.end(), l.args.begin(), l.args.end());
            run(lookup_args);
            EXPECT_EQ(out_, placed(l.out, root_)) << l.args.back();
        }
    }
};

std::string run_line(const std::string& station, const std::string& file, int line, const std::string& old_serial,
                     const std::string& new_serial, const std::string& programmed) {
    std::string text = "  station " + station + ", {" + station + "}/" + file + " line " + std::to_string(line) +
                       ": old SN " + old_serial;
    const std::string init = file.substr(0, 10) + " " + file.substr(11, 2) + ":" + file.substr(14, 2) + ":" + file.substr(17, 2);
    if (programmed.empty()) return text + ", " + new_serial + ", INIT " + init + "\n";
    return text + ", new SN " + new_serial + " (line " + std::to_string(line + 1) + "), INIT " + init +
           ", programmed " + programmed + "\n";
}

const std::string kTwoAdapters =
    "VEK712A1180 went to 2 adapters (station A, {A}/" + kMorning + " line 3; station B, {B}/" + kMorning +
    " line 3); one of them, which the logs cannot tell, got VEK71A42380 at station B, {B}/" + kJune + " line 3";
const std::string kLikely = "VEK712A1182 likely written by the failed run at station A, {A}/" + kMorning +
                            " line 2, read as the old SN at station B, {B}/" + kMorning + " line 2";

TEST_F(AdapterKindsTest, TheSummaryTheCsvAndTheLookupTellOneAccountOfEachAdapter) {
    const std::string chain3 =
        "  chain: FT000181 -> VEK712A1181 (written, not verified) -> VEK712A1189 (written, not verified) -> VEK712A118D\n";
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
        {"2: a failed write took the number another station verified in that second, retried at once",
         {{"A", kMorning, {log_started("289"), old_sn("FT001091"), old_sn("VEK712A1180"), new_sn("VEK712A1181")}},
          {"B", kMorning, {log_started("17"), old_sn("FT001090"), new_sn("VEK712A1180")}}},
         kExitClean,
         {"written, not verified: VEK712A1180 by the run at station A, {A}/" + kMorning +
              " line 2 (no \"New SN\"), read as the old SN at {A}/" + kMorning + " line 3\n",
          "2 adapter(s) programmed, 2 run(s) with a new SN (0 programmed again)"},
         {"programmed again: "},
         {"written, not verified|VEK712A1180|VEK712A1181", "programmed||", "programmed||"},
         {},
         {{{"--serial", "VEK712A1181"},
           "VEK712A1181: 1 run(s)\n" + run_line("A", kMorning, 3, "VEK712A1180", "VEK712A1181", "2030-03-01 08:00:01") +
               "  chain: FT001091 -> VEK712A1180 (written, not verified) -> VEK712A1181\n"},
          {{"--serial", "FT001090"},
           "FT001090: 1 run(s)\n" + run_line("B", kMorning, 2, "FT001090", "VEK712A1180", "2030-03-01 08:00:00") +
               "  chain: FT001090 -> VEK712A1180\n"}}},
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
          "\nprogrammed again: " + kTwoAdapters + "\n",
          "totals: 2 station(s), 3 log file(s), 3 adapter(s) programmed, 4 run(s) with a new SN (1 programmed again)"},
         {"replaced by"},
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
         {"progtool-records: clean: no findings\n", "\nwritten, not verified: " + kLikely + "\n",
          "1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again), 1 run(s) without a new SN"},
         {"old SN that no log read gives"},
         {"written, not verified|VEK712A1182|VEK712A1186", "programmed||"},
         {kLikely, kLikely},
         {{{"--serial", "FT000010"},
           "FT000010: 1 run(s)\n" +
               run_line("A", kMorning, 2, "FT000010", "no new SN: wrote VEK712A1182, not verified", "") +
               "  chain: FT000010 -> VEK712A1182 (written, not verified) -> VEK712A1186\n  " + kLikely + "\n"},
          {{"--serial", "VEK712A1186"},
           "VEK712A1186: 1 run(s)\n" + run_line("B", kMorning, 2, "VEK712A1182", "VEK712A1186", "2030-03-01 08:00:06") +
               "  chain: FT000010 -> VEK712A1182 (written, not verified) -> VEK712A1186\n  " + kLikely + "\n"}}},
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
    };
    for (const KindCase& c : cases) check(c);
}

}  // namespace
