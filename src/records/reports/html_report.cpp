/*
 * Writes the report as one HTML page, straight to the stream, so the order of the calls in
 * write_html_report is the order on the page. Each section writer reads the const book and leaves
 * nothing behind for the next. The findings go through the shared walk of the kinds' table, which
 * calls back into the section writers here. Runs and uses carry a file index, and through it the
 * rows get their station and shown path. Names, paths and reasons pass through cell or html_escape
 * on their way out.
 */
#include "reports/html_report.h"

#include <string>
#include <vector>

#include "reports/finding_sections.h"
#include "reports/html_chart.h"
#include "reports/html_text.h"
#include "reports/report_texts.h"

namespace {

// The selectors must match what the writers put out: td.n comes from number_cell, tr.gap from the
// hour table, tbody.pair from the duplicates and set-backs, and ok or bad from write_status.
void write_style(std::ostream& out) {
    out << "<style>body{font-family:sans-serif;margin:1.5em;color:#222}"
           "table{border-collapse:collapse;margin:.5em 0 1.5em}"
           "th,td{border:1px solid #bbb;padding:2px 8px;text-align:left}th{background:#eee}"
           "td.n{text-align:right}.meta{color:#555}"
           "#status{font-size:1.3em;font-weight:bold;padding:.4em .7em;border-radius:4px}"
           "#status.ok{color:#1d5e1d;background:#e3f3e3}#status.bad{color:#8a0018;background:#fbe3e6}"
           "tr.gap td{color:#777;font-style:italic}tbody.pair{border-top:2px solid #888}"
           ".legend svg{vertical-align:middle;margin-left:12px}</style>\n";
}

void write_status(const RecordBook& book, std::ostream& out) {
    const FindingCounts counts = book.finding_counts();
    std::string text = record_headline(book);
    // Makes the first letter a capital by shifting it from the lower-case to the upper-case range.
    // This counts on a headline that starts with a lower-case ASCII letter; the shift would change
    // any other character too.
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    out << "<p id=\"status\" class=\"" << (counts.any() ? "bad" : "ok") << "\">" << html_escape(text) << "</p>\n";
}

// Writes the last five of the six columns that the duplicates and the set-backs share; the caller
// puts the station before them. The serial number and the time are two readings of the same count.
// A column added here needs a heading in both tables.
void write_use_cells(const RecordBook& book, const SerialUse& use, std::ostream& out) {
    const LogFileInfo& f = book.files()[use.file];
    out << cell(serial_text(use.count)) << cell(programmed_at(use.count)) << cell(f.shown_path)
        << number_cell(use.line) << cell(old_serial_text(book, use));
}

void write_duplicates(const RecordBook& book, std::ostream& out) {
    out << "<h3>Serial numbers given more than once: " << book.duplicate_serials() << "</h3>\n"
        << "<table id=\"duplicates\"><tr><th>station</th><th>serial number</th><th>programmed at</th>"
           "<th>log file</th><th>line</th><th>old SN</th></tr>\n";
    // Each call brings the uses of one serial number, as a pointer and a length. They get a tbody
    // of their own, whose top border sets the group apart from the next.
    book.for_each_duplicate([&](const SerialUse* uses, std::size_t n) {
        out << "<tbody class=\"pair\">";
        for (std::size_t i = 0; i < n; ++i) {
            out << "<tr>" << cell(station_of(book, uses[i].file));
            write_use_cells(book, uses[i], out);
            out << "</tr>\n";
        }
        out << "</tbody>\n";
    });
    out << "</table>\n";
}

void write_set_backs(const RecordBook& book, std::ostream& out) {
    out << "<h3>Clock set back: " << book.set_backs().size() << "</h3>\n"
        << "<p>Each pair: an adapter, then the next one on the same station with an earlier serial number.</p>\n"
        << "<table id=\"set-backs\"><tr><th>station</th><th>serial number</th><th>programmed at</th>"
           "<th>log file</th><th>line</th><th>old SN</th></tr>\n";
    for (const ClockSetBack& s : book.set_backs()) {
        out << "<tbody class=\"pair\">";
        // The order matters: the paragraph above the table promises the adapter first, then the
        // next one with the earlier number.
        for (const SerialUse& use : {s.previous, s.earlier}) {
            out << "<tr>" << cell(station_of(book, use.file));
            write_use_cells(book, use, out);
            out << "</tr>\n";
        }
        out << "</tbody>\n";
    }
    out << "</table>\n";
}

void write_unreadable(const RecordBook& book, std::ostream& out) {
    const FindingCounts counts = book.finding_counts();
    std::string heading;
    if (counts[Finding::WholeFiles] > 0) heading = counted(counts[Finding::WholeFiles], "whole-file finding");
    // The comma is put in only when the whole-file part is already there, so either part can stand
    // alone.
    if (counts[Finding::UnreadableLines] > 0)
        heading += (heading.empty() ? "" : ", ") + counted(counts[Finding::UnreadableLines], "unreadable line");
    out << "<h3>Files and lines: " << heading << "</h3>\n"
        << "<table id=\"unreadable\"><tr><th>station</th><th>log file</th><th>line</th><th>why</th></tr>\n";
    for (const UnreadableLine& u : book.unreadable()) {
        const LogFileInfo& f = book.files()[u.file];
        // A line number of 0 marks a finding about the whole file, which has no line to name.
        out << "<tr>" << cell(book.stations()[f.station].name) << cell(f.shown_path) << "<td class=\"n\">"
            << (u.line > 0 ? line_numbers_text(u) : "whole file") << "</td>" << cell(u.reason) << "</tr>\n";
    }
    out << "</table>\n";
    if (book.unlisted_unreadable() > 0)
        out << "<p class=\"bad\">" << counted(book.unlisted_unreadable(), "more unreadable line")
            << " not listed (more than " << kUnreadableListedPerFile << " findings in one file).</p>\n";
}

// Old serial numbers of the station's form that no log read gives: inside the
// station's logs' time span a finding, outside an adapter from before them.
void write_unknown_old_serials(const RecordBook& book, bool inside_span, std::ostream& out) {
    // The flag picks the table's id and its rows together. Called once with true and once with
    // false, the function splits the account's one list into two tables, with each number in
    // exactly one of them.
    out << "<table id=\"" << (inside_span ? "unknown-old-serials" : "old-serials-outside")
        << "\"><tr><th>old SN</th><th>programmed at</th><th>station</th><th>log file</th><th>line</th></tr>\n";
    for (const UnknownOldSerial& u : book.account().unknown_old_serials()) {
        if (u.inside_span != inside_span) continue;
        out << "<tr>" << cell(serial_text(u.count)) << cell(programmed_at(u.count)) << cell(station_of(book, u.run.file))
            << cell(book.files()[u.run.file].shown_path) << number_cell(u.run.line) << "</tr>\n";
    }
    out << "</table>\n";
}

// A kind without a section of its own: its words as the heading, and each
// finding as the book listed it.
void write_listed(const RecordBook& book, const FindingCounts& counts, const FindingKind& kind, std::ostream& out) {
    // The book may list fewer findings than it counted. The heading gives the count, the table the
    // listed ones, and the closing line the difference, so the three add up.
    const std::vector<ListedFinding>& listed = book.listed_findings(kind.finding);
    out << "<h3>" << html_escape(finding_words(counts, kind)) << "</h3>\n"
        << "<table id=\"" << kind.id << "\"><tr><th>station</th><th>log file</th><th>line</th><th>what</th></tr>\n";
    for (const ListedFinding& f : listed)
        out << "<tr>" << cell(station_of(book, f.at.file)) << cell(book.files()[f.at.file].shown_path)
            << number_cell(f.at.line) << cell(f.what) << "</tr>\n";
    out << "</table>\n";
    // Both numbers are unsigned, so the comparison must come before the subtraction.
    if (counts[kind.finding] > listed.size())
        out << "<p class=\"bad\">" << counted(counts[kind.finding] - listed.size(), "more") << " not listed.</p>\n";
}

// Each kind of finding that the book counted, in the table's order: its own
// section where it has one, else the findings the book listed (a kind new to
// the table is shown at once).
void write_findings(const RecordBook& book, std::ostream& out) {
    // The lambdas below hold this by reference, which works because they are called only while
    // this function runs.
    const FindingCounts counts = book.finding_counts();
    // The heading is written once, before the first section, and not at all when every count is
    // zero.
    for (const FindingKind& kind : kFindingKinds)
        if (counts[kind.finding] > 0) {
            out << "<h2>Findings</h2>\n";
            break;
        }
    // The writers stand in the order of the members of FindingWriters. The first four have the
    // same type, so two of them swapped would still compile and put the wrong section under a
    // kind.
    write_findings_by_kind(book, {[&] { write_duplicates(book, out); }, [&] { write_set_backs(book, out); },
                                  [&] {
                                      out << "<h3>Old serial numbers that no log read gives: "
                                          << counts[Finding::UnknownOldSerials] << "</h3>\n"
                                          << "<p>Inside the time span of the station's logs: the record should "
                                             "hold them.</p>\n";
                                      write_unknown_old_serials(book, true, out);
                                  },
                                  [&] { write_unreadable(book, out); },
                                  [&](const FindingKind& kind) { write_listed(book, counts, kind, out); }});
}

// What happened on the line, not findings.
void write_run_links(const RecordBook& book, std::ostream& out) {
    const AdapterAccount& account = book.account();
    // Gives doubt_text the words for a file's place, so that a note can name the runs it speaks
    // of.
    const FilePlace where = book_file_place(book);
    // No doubt gives an empty cell rather than none, which keeps the row as long as its heading.
    auto note = [&](const ReadLink* doubt) { return cell(doubt ? doubt_text(*doubt, where) : std::string()); };
    // The account keeps one list for both sorts, so those outside are the rest: 7 numbers with 5
    // inside the span leave 2.
    const std::size_t outside = account.unknown_old_serials().size() - account.unknown_inside_span();
    const std::vector<const ReadLink*> other_doubts = account.doubts_of_other_runs();
    // All four parts are checked before the heading is written, so it never stands over nothing. A
    // new part of this section needs its own check here.
    if (account.replacements().empty() && account.written_in_failed_runs().empty() && other_doubts.empty() && outside == 0)
        return;
    out << "<h2>Adapters run again</h2>\n";
    if (!account.replacements().empty()) {
        out << "<h3>Programmed again: " << account.replacements().size() << "</h3>\n"
            << "<table id=\"programmed-again\"><tr><th>replaced SN</th><th>station</th><th>log file</th>"
               "<th>line</th><th>replaced by</th><th>station</th><th>log file</th><th>line</th><th>note</th></tr>\n";
        for (const Replacement& r : account.replacements()) {
            out << "<tr>";
            // Each use fills four cells, which makes the eight columns before the note: the
            // replaced one first, then the one that replaced it. Of the replaced uses only the
            // first is shown, so the list must not be empty.
            for (const SerialUse& use : {r.replaced[0], r.by})
                out << cell(serial_text(use.count)) << cell(station_of(book, use.file))
                    << cell(book.files()[use.file].shown_path) << number_cell(use.line);
            out << note(r.doubt) << "</tr>\n";
        }
        out << "</table>\n";
    }
    if (!account.written_in_failed_runs().empty()) {
        out << "<h3>Written, not verified: " << account.written_in_failed_runs().size() << "</h3>\n"
            << "<p>A run without a new SN whose write landed: the next run on the station read it as the old SN.</p>\n"
            << "<table id=\"written-not-verified\"><tr><th>station</th><th>log file</th><th>line</th><th>status</th>"
               "<th>written SN</th><th>read as old SN at line</th><th>note</th></tr>\n";
        for (const WrittenInFailedRun& w : account.written_in_failed_runs()) {
            // The write's own doubt: which adapter went on is the programmed-again row's.
            const ReadLink& link = account.links()[w.link];
            // The row stands at the first of the failed runs, so that list must not be empty
            // either. The run that read the number back appears only as a place, from w.retry.
            out << "<tr>" << cell(station_of(book, w.failed[0].file)) << cell(book.files()[w.failed[0].file].shown_path)
                << number_cell(w.failed[0].line) << cell(outcome_text(RunOutcome::WrittenNotVerified))
                << cell(serial_text(w.written)) << cell(run_place(book, w.retry))
                << note(link.doubtful() ? &link : nullptr) << "</tr>\n";
        }
        out << "</table>\n";
    }
    if (!other_doubts.empty()) {
        out << "<h3>No new SN, the old SN from one of several runs: " << other_doubts.size() << "</h3>\n"
            << "<table id=\"no-new-sn-doubts\"><tr><th>station</th><th>log file</th><th>line</th><th>note</th></tr>\n";
        for (const ReadLink* link : other_doubts)
            out << "<tr>" << cell(station_of(book, link->reader.file)) << cell(book.files()[link->reader.file].shown_path)
                << number_cell(link->reader.line) << note(link) << "</tr>\n";
        out << "</table>\n";
    }
    // Those inside the span were already written among the findings; these come from before or
    // beyond the logs and do not change the status.
    if (outside > 0) {
        out << "<h3>Old serial numbers from outside the logs read: " << outside << "</h3>\n";
        write_unknown_old_serials(book, false, out);
    }
}

void write_totals(const RecordBook& book, std::ostream& out) {
    // The runs at the end: the columns before keep their places for those who read them.
    out << "<h2>Stations</h2>\n<table id=\"stations\"><tr><th>station</th><th>adapters programmed</th>"
           "<th>runs without a new SN</th><th>log files</th><th>folder read</th><th>runs with a new SN</th>"
           "<th>programmed again</th></tr>\n";
    // An adapter programmed again has more than one run with a new SN, so those are taken off: 120
    // runs with 5 programmed again count as 115 adapters. Both numbers also have columns of their
    // own.
    for (const StationTotals& s : book.stations())
        out << "<tr>" << cell(s.name) << number_cell(s.programmed - s.programmed_again) << number_cell(s.without_new)
            << number_cell(s.files) << cell(s.folder) << number_cell(s.programmed) << number_cell(s.programmed_again)
            << "</tr>\n";
    out << "</table>\n";
    // Sums the runs with a new SN, not the adapters; bounds_text gets the runs and works with the
    // account. An empty answer means there is nothing to say, and the paragraph is left out.
    std::uint64_t runs = 0;
    for (const StationTotals& s : book.stations()) runs += s.programmed;
    if (const std::string bounds = bounds_text(book.account(), runs); !bounds.empty())
        out << "<p id=\"bounds\">" << html_escape(bounds) << "</p>\n";
}

}  // namespace

// The page declares UTF-8, and html_escape passes other bytes through as they are, so station
// names and paths must already be UTF-8 to show correctly. The status comes before the tables so
// that the outcome is read first.
void write_html_report(const RecordBook& book, std::ostream& out) {
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Production record</title>\n";
    write_style(out);
    out << "</head><body>\n<h1>Production record</h1>\n<p class=\"meta\" id=\"made\">Report of "
        << shown_time(book.made_at()) << " (local time): " << book.stations().size() << " station(s), "
        << book.files().size() << " log file(s).</p>\n";
    write_status(book, out);
    write_findings(book, out);
    write_run_links(book, out);
    write_totals(book, out);
    write_hour_chart(book, out);
    out << "</body></html>\n";
}
