// progtool-records over small log folders: totals, findings, exit codes, the
// CSV and the HTML, and input that is not what the station writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reports/csv_writer.h"
#include "expected_texts.h"
#include "reports/html_report.h"
#include "reports/html_text.h"
#include "book/record_book.h"
#include "records_run.h"
#include "records_test_fixture.h"

namespace {

using namespace expected_texts;

// Two stations whose clocks overlap, one clock set back, INITs appended in
// one second, a failed run: everything the report says about them.
TEST_F(RecordsRunTest, FindsDuplicatesAcrossAndWithinStationsAndAClockSetBack) {
    log("A", "2024-03-15-10-00-00.log",
        {log_started("289"), old_sn("FT000001"), new_sn("VEK65F45B68"), old_sn("FT0\\x0D,\"2"), log_started("290"),
         old_sn("FT000003"), new_sn("VEK65F45B6C")});
    // Later by name, earlier by the serial number: the clock went back.
    log("A", "2024-03-15-10-00-05.log", {log_started("289"), old_sn("FT000004"), new_sn("VEK65F45B6A")});
    log("B", "2024-03-15-10-00-00.log",
        {log_started("17"), old_sn("FT000009"), new_sn("VEK65F45B68"), old_sn("FT00000A"), new_sn("VEK65F45B6A")});

    const fs::path csv = root_ / "out.csv", html = root_ / "out.html";
    // The serial numbers count seconds: ...68 is 14:30:00, ...6A is 14:30:02 and ...6C is
    // 14:30:04. In reading order station A goes 68, 6C, 6A, and the step from 6C down to 6A is the
    // one set-back. A has three runs with a new SN and B two, which makes the 5 of the totals.
    ASSERT_EQ(run({"A", "B", "--csv", csv.string(), "--html", html.string()}), kExitFindings) << out_;
    const std::string a = (root_ / "A" / "logs").generic_string(), b = (root_ / "B" / "logs").generic_string();
    const std::string a1 = a + "/2024-03-15-10-00-00.log", a2 = a + "/2024-03-15-10-00-05.log",
                      b1 = b + "/2024-03-15-10-00-00.log";
    // First the findings, each adapter with its old serial number; then the totals.
    EXPECT_EQ(out_.substr(0, out_.rfind("report of ")),
              "progtool-records: findings: 2 serial numbers given more than once, 1 clock set back\n"
              "duplicate serial number VEK65F45B68 (programmed 2024-03-15 14:30:00), given to 2 adapters:\n"
              "  station A, " + a1 + " line 3: old SN FT000001\n"
              "  station B, " + b1 + " line 3: old SN FT000009\n"
              "duplicate serial number VEK65F45B6A (programmed 2024-03-15 14:30:02), given to 2 adapters:\n"
              "  station A, " + a2 + " line 3: old SN FT000004\n"
              "  station B, " + b1 + " line 5: old SN FT00000A\n"
              "clock set back on station A: 2024-03-15 14:30:04 then 2024-03-15 14:30:02\n"
              "  " + a1 + " line 7: new SN VEK65F45B6C, old SN FT000003\n"
              "  " + a2 + " line 3: new SN VEK65F45B6A, old SN FT000004\n"
              "\n"
              "totals: 2 station(s), 3 log file(s), 5 adapter(s) programmed, 5 run(s) with a new SN (0 programmed "
              "again), 1 run(s) without a new SN\n"
              "  station A: 3 adapter(s) programmed, 3 run(s) with a new SN (0 programmed again), 1 run(s) without a "
              "new SN, 2 log file(s), folder " + a + "\n"
              "  station B: 2 adapter(s) programmed, 2 run(s) with a new SN (0 programmed again), 0 run(s) without a "
              "new SN, 1 log file(s), folder " + b + "\n");

    // init_time comes from the file's name and programmed_at from the serial number, which is why
    // they differ by hours. The run without a new SN leaves new_sn_line, new_sn and programmed_at
    // empty, and its old serial number is put in quotes with the inner quote doubled. Its location
    // is still 289; the next row has 290.
    EXPECT_EQ(read(csv),
              "station,log_file,init_time,location_id,old_sn_line,old_sn,new_sn_line,new_sn,programmed_at,result,written_sn,replaced_by,note\r\n"
              "A,2024-03-15-10-00-00.log,2024-03-15 10:00:00,289,2,FT000001,3,VEK65F45B68,2024-03-15 14:30:00,programmed,,,\r\n"
              "A,2024-03-15-10-00-00.log,2024-03-15 10:00:00,289,4,\"FT0\\x0D,\"\"2\",,,,no new SN,,,\r\n"
              "A,2024-03-15-10-00-00.log,2024-03-15 10:00:00,290,6,FT000003,7,VEK65F45B6C,2024-03-15 14:30:04,programmed,,,\r\n"
              "A,2024-03-15-10-00-05.log,2024-03-15 10:00:05,289,2,FT000004,3,VEK65F45B6A,2024-03-15 14:30:02,programmed,,,\r\n"
              "B,2024-03-15-10-00-00.log,2024-03-15 10:00:00,17,2,FT000009,3,VEK65F45B68,2024-03-15 14:30:00,programmed,,,\r\n"
              "B,2024-03-15-10-00-00.log,2024-03-15 10:00:00,17,4,FT00000A,5,VEK65F45B6A,2024-03-15 14:30:02,programmed,,,\r\n");

    // The page in the same order: status, findings with old serial numbers, totals, chart.
    const std::string page = read(html);
    // The two old serial numbers mark the contents of the tables: FT000009 belongs only to a
    // duplicate and FT000003 only to the set-back, so each must come after its own table's start
    // and before the next one's.
    const std::size_t parts[] = {page.find("<p id=\"status\" class=\"bad\">Findings: 2 serial numbers"),
                                 page.find("<table id=\"duplicates\">"), page.find("<td>FT000009</td>"),
                                 page.find("<table id=\"set-backs\">"), page.find("<td>FT000003</td>"),
                                 page.find("<table id=\"stations\">"), page.find("<svg id=\"per-hour-chart\"")};
    // The check for npos is needed beside the order: npos is the largest value, so a missing last
    // part would still compare as coming after the others.
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_NE(parts[i], std::string::npos) << i;
        if (i > 0) {
            EXPECT_LT(parts[i - 1], parts[i]) << i;
        }
    }
    // A's count is 3 and not 4, because the run without a new SN has no programming time and falls
    // in no hour.
    EXPECT_NE(page.find("data-station=\"A\" data-hour=\"2024-03-15 14:00\" data-count=\"3\""), std::string::npos);
    EXPECT_NE(page.find("data-station=\"B\" data-hour=\"2024-03-15 14:00\" data-count=\"2\""), std::string::npos);
    // The page must do without script altogether, so a script element added to the report fails
    // here.
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

// The rows of many files are made side by side: they still come in the
// order the files are read, station by station, each file's in line order.
TEST_F(RecordsRunTest, TheCsvRowsOfManyFilesComeInReadingOrder) {
    constexpr std::uint32_t kTenOClock = 0x65F41C20;  // 2024-03-15 10:00:00 as a serial number counts it
    std::vector<std::string> expected;
    // The expected rows are collected in the order of these loops, station, then file, then run,
    // which is also the order the CSV must keep.
    for (const std::string station : {"A", "B"})
        for (std::uint32_t k = 0; k < 40; ++k) {
            // Files are a minute apart and B's are 30 seconds after A's, so no serial number is
            // given twice. For k = 0, A uses the counts 1 to 3 after ten o'clock and B 31 to 33.
            // Closer spacing could make duplicates and end the clean exit below.
            const std::uint32_t init = kTenOClock + k * 60 + (station == "B" ? 30 : 0);
            char name[32], serial[16];
            // The name has to show the same time as init: k = 5 on station B gives 10-05-30, which
            // is 330 seconds after ten.
            std::snprintf(name, sizeof name, "2024-03-15-%02u-%02u-%02u.log", 10 + k / 60, k % 60, station == "B" ? 30u : 0u);
            std::vector<std::string> lines{log_started("289")};
            for (std::uint32_t run = 1; run <= 3; ++run) {
                // With three runs a file, k * 3 + run goes from 1 to 120 without a repeat, so a
                // row out of place shows in the comparison.
                const std::string old = "FT" + station + std::to_string(k * 3 + run);
                // The hex digits must be upper case; a lower-case one is not of the station's form
                // and would be a finding.
                std::snprintf(serial, sizeof serial, "VEK%08X", init + run);
                lines.push_back(old_sn(old));
                lines.push_back(new_sn(serial));
                expected.push_back(station + "," + name + "," + old + "," + serial);
            }
            log(station, name, lines);
        }
    const fs::path csv = root_ / "out.csv";
    // A clean exit also shows that the serial numbers rise within each station and that none is
    // shared.
    ASSERT_EQ(run({"A", "B", "--csv", csv.string()}), kExitClean) << out_;
    std::istringstream rows(read(csv));
    std::vector<std::string> found;
    std::string row;
    std::getline(rows, row);  // the header
    while (std::getline(rows, row)) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        // Splitting at each comma is enough because no field in these logs needs quotes. The CR
        // left by getline stays on the last field, which is not compared.
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // Fields 0, 1, 5 and 7 are read next: station, log_file, old_sn and new_sn in the header's
        // order.
        ASSERT_GE(fields.size(), 8u) << row;
        found.push_back(fields[0] + "," + fields[1] + "," + fields[5] + "," + fields[7]);
    }
    // Comparing the whole lists catches a lost or doubled row as well as a wrong order.
    EXPECT_EQ(found, expected);
}

TEST_F(RecordsRunTest, CleanLogsExitZeroAndNamedStationsAndTheLogsFolderItselfAreTaken) {
    log("line1", "2024-03-15-10-00-00.log", {log_started("289"), old_sn("FT1"), new_sn("VEK65F45B68")});
    // A log with a start line and no runs is no finding; its station is listed with 0 adapters.
    log("line2", "2024-03-15-10-00-00.log", {log_started("289")});
    // The first station takes its name from "left=", the second from the folder above "logs".
    EXPECT_EQ(run({"--station", "left=" + (root_ / "line1").string(), "line2/logs"}), kExitClean) << out_;
    EXPECT_TRUE(said("station left: 1 adapter(s)")) << out_;
    EXPECT_TRUE(said("station line2: 0 adapter(s)")) << out_;
    // rfind from position 0 can match only at the very start, so this asks whether the output
    // begins with the headline.
    EXPECT_EQ(out_.rfind("progtool-records: clean: no findings\n", 0), 0u) << out_;
}

// Linux's names keep their letter case: "*.LOG" is no log there (on Windows
// it is one, the same file as "*.log" would be).
TEST_F(RecordsRunTest, OnLinuxOnlyLowerCaseLogFilesAreRead) {
    log("A", "2024-03-15-10-00-00.log", {log_started("1"), old_sn("FT1"), new_sn("VEK65F45B68")});
    // Holds the same run as the ".log" file, so if it were read the serial number would be a
    // duplicate and the exit no longer clean.
    log("A", "2024-03-15-11-00-00.LOG", {log_started("1"), old_sn("FT1"), new_sn("VEK65F45B68")});
    EXPECT_EQ(run({"A"}), kExitClean) << out_;
    EXPECT_TRUE(said("station A: 1 adapter(s) programmed, 1 run(s) with a new SN (0 programmed again), 0 run(s) "
                     "without a new SN, 1 log file(s)"))
        << out_;
}

// Input the station does not write: each is a finding with its file and
// line, and the rest of the file is still read.
TEST_F(RecordsRunTest, UnreadableInputIsReportedWithFileAndLine) {
    log("A", "2024-03-15-10-00-00.log",
        {"Old SN: FT1", "New SN: VEK65F45B68", "New SN: VEK65F45B69", "New SN: VEK65f45B6A", "Log started. Location ID:",
         "Old SN: a\\b", "", "garbage", "Old SN: FT2", "New SN: VEK65F45B70"});
    write(root_ / "A/logs/2024-03-15-11-00-00.log",
          "Log started. Location ID:1\r\nOld SN: " + std::string(5000, 'x') + "\r\nOld SN: FT3\nNew SN: VEK65F45B71\r\nOld S");
    // The ending ".log" is enough for a file to be taken, and the name is judged afterwards;
    // readme.txt does not end so and is passed over without a finding.
    log("A", "notes.log", {"Log started. Location ID:1"});
    write(root_ / "A/logs/readme.txt", "not a log");

    ASSERT_EQ(run({"A"}), kExitFindings);
    const std::string a = (root_ / "A" / "logs").generic_string() + "/";
    for (const char* finding : {
             "2024-03-15-10-00-00.log line 1: the file does not start with a \"Log started\" line",
             "2024-03-15-10-00-00.log line 3: \"New SN\" line without its \"Old SN\" line",
             "2024-03-15-10-00-00.log line 4: \"New SN\" line without a serial number of the station's form",
             "2024-03-15-10-00-00.log line 5: \"Log started\" line without a location ID",
             "2024-03-15-10-00-00.log line 6: control byte or broken \\x escape in the line",
             "2024-03-15-10-00-00.log line 7: empty line",
             "2024-03-15-10-00-00.log line 8: not a line the station writes",
             "2024-03-15-11-00-00.log line 2: line longer than 4096 bytes",
             "2024-03-15-11-00-00.log line 3: line ends with LF alone, not CR LF",
             "2024-03-15-11-00-00.log line 5: the file ends inside this line (no CR LF)",
             "notes.log: the file's name is not the time stamp of an INIT"})
        EXPECT_TRUE(said("unreadable: station A, " + a + finding)) << finding << out_;
    EXPECT_TRUE(said("station A: 2 adapter(s) programmed")) << out_;
    EXPECT_FALSE(said("readme")) << out_;
}

// A file that is no text of the station's at all is one finding, said once.
TEST_F(RecordsRunTest, FileThatIsNoStationLogIsOneFindingOfTheWholeFile) {
    // The text is long, 6000 lines, so that reading the encoded file line by line would give far
    // more than the one finding expected.
    std::string log_text;
    for (int i = 0; i < 3000; ++i)
        log_text += log_line(old_sn("FT" + std::to_string(i))) + log_line(new_sn("VEK65F45B68"));
    // Each character becomes two bytes: 'N' is 4E 00 in little-endian order and 00 4E in
    // big-endian. The braces matter, since std::string{c, '\0'} holds both bytes, while
    // parentheses would take c as a length.
    auto utf16 = [&](bool little_endian, const std::string& bom) {
        std::string bytes = bom;
        for (char c : log_text) bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
        return bytes;
    };
    std::string binary;
    // 7919 is odd, so the 256 byte values all occur before the sequence repeats. The largest
    // product is about 1.58 billion, which still fits a 32-bit int; many more bytes would overflow
    // it.
    for (int i = 0; i < 200000; ++i) binary += static_cast<char>((i * 7919) % 256);
    // Both byte orders come with and without the mark at the start, so recognition cannot rest on
    // the mark. A file of zeros alone is binary data, not UTF-16.
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {utf16(true, "\xFF\xFE"), "not a station log: UTF-16 text"},
        {utf16(true, ""), "not a station log: UTF-16 text"},
        {utf16(false, "\xFE\xFF"), "not a station log: UTF-16 text"},
        {utf16(false, ""), "not a station log: UTF-16 text"},
        {binary, "not a station log: binary data"},
        {std::string(100000, '\0'), "not a station log: binary data"},
    };
    for (const auto& c : cases) {
        const fs::path file = write(root_ / "A/logs/2024-03-15-10-00-00.log", c.bytes);
        ASSERT_EQ(run({"A"}), kExitFindings);
        // Everything before the blank line above the totals is compared, so a second finding of
        // any kind would fail the case.
        EXPECT_EQ(out_.substr(0, out_.find("\n\ntotals")),
                  "progtool-records: findings: 1 whole-file finding\nunreadable: station A, " + file.generic_string() +
                      ": " + c.reason)
            << out_.substr(0, 3000);
    }
}

// Lines one after another with the same fault are one finding; a file of
// mixed garbage is listed up to a limit and the rest counted.
TEST_F(RecordsRunTest, UnreadableLinesInARunAreOneFindingAndAFileListsAtMostALimit) {
    std::string lf_only, mixed;
    // The first line is no "Log started" line either, yet it is counted once: 5000 lines here and
    // 300 in the other file make the 5300 of the headline.
    for (int i = 0; i < 5000; ++i) lf_only += "Old SN: FT1\n";
    // The two faults take turns, so no two neighbouring lines can be joined and the file has 300
    // separate findings.
    for (int i = 0; i < 300; ++i) mixed += log_line(i % 2 ? "garbage" : "Log started. Location ID:x");
    const fs::path lf_file = write(root_ / "A/logs/2024-03-15-10-00-00.log", lf_only);
    write(root_ / "A/logs/2024-03-15-11-00-00.log", mixed);
    ASSERT_EQ(run({"A"}), kExitFindings);
    EXPECT_TRUE(said("findings: 5300 unreadable lines in 2 files\n")) << out_.substr(0, 300);
    EXPECT_TRUE(said("unreadable: station A, " + lf_file.generic_string() +
                     " lines 1-5000 (5000 lines): line ends with LF alone, not CR LF\n"))
        << out_.substr(0, 300);
    std::size_t listed = 0;
    // The space after "line" matters: findings that cover several lines say "lines" and would not
    // be counted.
    for (std::size_t at = out_.find("11-00-00.log line "); at != std::string::npos;
         at = out_.find("11-00-00.log line ", at + 1))
        ++listed;
    // 300 findings less the 100 listed leave the 200 in the text below, so a change of the
    // constant needs that text changed as well.
    EXPECT_EQ(listed, kUnreadableListedPerFile);
    EXPECT_TRUE(said("unreadable: 200 more lines not listed (more than 100 findings in one file)\n"))
        << out_.substr(out_.size() - 500);
}

TEST_F(RecordsRunTest, FileGoneBetweenListingAndReadingIsAFinding) {
    const fs::path gone = log("A", "2024-03-15-10-00-00.log", {log_started("1")});
    log("A", "2024-03-15-10-00-01.log", {log_started("1"), old_sn("FT1"), new_sn("VEK65F45B68")});
    const RecordsOptions options = parse_command_line({(root_ / "A").string()});
    // Planning lists the files and run_plan reads them later. Calling the two apart lets the test
    // remove a file that is already in the plan.
    const RecordsPlan plan = plan_records(options);
    fs::remove(gone);
    std::ostringstream out;
    EXPECT_EQ(run_plan(plan, options, out), kExitFindings);
    // What follows the colon is left out of the comparison, so the test does not depend on how the
    // reason is worded.
    EXPECT_NE(out.str().find("2024-03-15-10-00-00.log: cannot be opened: "), std::string::npos) << out.str();
    // The file that is still there is read as usual; one missing file does not end the run.
    EXPECT_NE(out.str().find("station A: 1 adapter(s) programmed"), std::string::npos) << out.str();
}

TEST_F(RecordsRunTest, UsageAndFolderErrorsAreThrownForExitCodeTwo) {
    log("A", "2024-03-15-10-00-00.log", {log_started("1")});
    // This exists but is no folder, and must give the same FolderError as a path that does not
    // exist.
    write(root_ / "file", "x");
    // In turn: no arguments, an option without its value, an option given twice, a station without
    // "=", an empty station name, an unknown option, an empty value.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--csv"}, {"A", "--csv", "x", "--csv", "y"}, {"--station", "A"},
          {"--station", "=A"}, {"--bogus", "A"}, {"A", "--html", ""}})
        EXPECT_THROW(parse_command_line(args), UsageError) << testing::PrintToString(args);
    // Both arguments lead to the same logs folder; read twice, every serial number in it would
    // look like a duplicate.
    EXPECT_THROW(run({"A", "A/logs"}), UsageError);
    EXPECT_THROW(run({"missing"}), FolderError);
    EXPECT_THROW(run({"file"}), FolderError);
    // The stations are in order here, so it is the CSV's missing folder that throws.
    EXPECT_THROW(run({"A", "--csv", (root_ / "no/such/dir/x.csv").string()}), std::runtime_error);
}

// On Linux a name is any bytes: one that is not UTF-8, or that holds a
// terminal's escape sequence, reaches no report raw.
TEST_F(RecordsRunTest, NamesThatAreNotUtf8OrHoldControlBytesAreShownEscaped) {
    // The 0xFF before ".log" also spoils the time stamp, which is the only reason this otherwise
    // good log ends in findings.
    log("st\x1B[2J\xFE", "2024-03-15-10-00-00\xFF.log", {log_started("1"), old_sn("FT1"), new_sn("VEK65F45B68")});
    const fs::path csv = root_ / "out.csv", html = root_ / "out.html";
    ASSERT_EQ(run({"st\x1B[2J\xFE", "--csv", csv.string(), "--html", html.string()}), kExitFindings) << out_;
    // The summary, the CSV and the page are each checked twice: none of the three raw bytes may
    // occur, and the escaped name must be there, so leaving the name out would not pass.
    for (const std::string& text : {out_, read(csv), read(html)}) {
        EXPECT_EQ(text.find_first_of("\x1B\xFE\xFF"), std::string::npos) << text;
        EXPECT_NE(text.find("st\\x1B[2J\\xFE"), std::string::npos) << text;
    }
    // The two commas after the file's name enclose an empty init_time, as the name gives none. The
    // run's other fields are still filled in.
    EXPECT_NE(read(csv).find("\r\nst\\x1B[2J\\xFE,2024-03-15-10-00-00\\xFF.log,,1,2,FT1,"), std::string::npos)
        << read(csv);
    EXPECT_TRUE(said("unreadable: station st\\x1B[2J\\xFE, ")) << out_;
    EXPECT_TRUE(said("2024-03-15-10-00-00\\xFF.log: the file's name is not the time stamp of an INIT")) << out_;
}

TEST(HtmlReportTest, TextsAreEscaped) {
    // An ampersand in the input becomes &amp; while those the escaping itself adds stay as they
    // are; escaping "&" after the others would turn &lt; into &amp;lt;.
    EXPECT_EQ(html_escape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
    // Markup is put into the station's name, the file's path and the reason, three texts that
    // reach the book by different calls.
    RecordBook book({"<b>"});
    book.add_file(LogFileInfo{0, "<b>/logs/x.log", "x.log", std::nullopt});
    book.add_unreadable(0, 0, "<script>");
    book.finish();
    std::ostringstream page;
    write_html_report(book, page);
    // The search covers the whole page, so the report's own markup may not use a plain b or script
    // element either.
    EXPECT_EQ(page.str().find("<b>"), std::string::npos);
    EXPECT_EQ(page.str().find("<script>"), std::string::npos);
}

}  // namespace
