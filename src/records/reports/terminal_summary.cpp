/*
 * Prints the record book as plain text, from the headline through the findings and the links
 * between runs to the totals, a line for each station and the time of the report. It only reads
 * the book, and takes most of its wording from report_texts. Old serial numbers that no log gives
 * are split by time span: write_findings prints those inside it and write_run_links those outside,
 * so each is printed once. A change to one of the two conditions needs the matching change to the
 * other.
 */
#include "reports/terminal_summary.h"

#include <string>
#include <vector>

#include "reports/finding_sections.h"
#include "reports/report_texts.h"

namespace {

// Serves both the findings and the run links with the same words; only the span at the end of the
// line tells a reader which of the two it is.
void write_unknown_old_serial(const RecordBook& book, const UnknownOldSerial& u, std::ostream& out) {
    out << "old SN that no log read gives: " << serial_text(u.count) << " (programmed " << programmed_at(u.count)
        << "), station " << station_of(book, u.run.file) << ", " << run_place(book, u.run) << ": " << span_text(u)
        << "\n";
}

void write_duplicates(const RecordBook& book, std::ostream& out) {
    book.for_each_duplicate([&](const SerialUse* uses, std::size_t n) {
        // The uses handed over together share one serial number, so the first speaks for all of
        // them in the heading. The number of adapters is asked of the book and not taken from n,
        // which counts uses.
        out << "duplicate serial number " << serial_text(uses[0].count) << " (programmed "
            << programmed_at(uses[0].count) << "), given to " << book.adapters_given(uses, n) << " adapters:\n";
        for (std::size_t i = 0; i < n; ++i)
            out << "  station " << station_of(book, uses[i].file) << ", " << use_place(book, uses[i])
                << ": old SN " << old_serial_text(book, uses[i]) << "\n";
    });
}

void write_set_backs(const RecordBook& book, std::ostream& out) {
    for (const ClockSetBack& s : book.set_backs()) {
        // Both times are read back from the serial numbers' own counts, so they show the clock as
        // it stood when each number was made.
        out << "clock set back on station " << station_of(book, s.earlier.file) << ": " << programmed_at(s.previous.count)
            << " then " << programmed_at(s.earlier.count) << "\n";
        // The same order as in the heading, so that the first line explains the first time.
        for (const SerialUse& use : {s.previous, s.earlier})
            out << "  " << use_place(book, use) << ": new SN " << serial_text(use.count) << ", old SN "
                << old_serial_text(book, use) << "\n";
    }
}

void write_unreadable(const RecordBook& book, std::ostream& out) {
    for (const UnreadableLine& u : book.unreadable()) out << "unreadable: " << unreadable_text(book, u) << "\n";
    // Without this line a list that was cut short would look like a complete one.
    if (book.unlisted_unreadable() > 0)
        out << "unreadable: " << counted(book.unlisted_unreadable(), "more line") << " not listed (more than "
            << kUnreadableListedPerFile << " findings in one file)\n";
}

// A kind without lines of its own: each finding as the book listed it.
void write_listed(const RecordBook& book, const FindingKind& kind, std::uint64_t count, std::ostream& out) {
    const std::string words = std::string(kind.noun) + kind.after;
    const std::vector<ListedFinding>& listed = book.listed_findings(kind.finding);
    for (const ListedFinding& f : listed)
        out << words << ": station " << station_of(book, f.at.file) << ", " << run_place(book, f.at) << ": " << f.what
            << "\n";
    if (count > listed.size()) out << words << ": " << counted(count - listed.size(), "more") << " not listed\n";
}

// Each kind the book counted, in the table's order: its own lines where it
// has them, else the findings the book listed (a kind new to the table is
// listed at once).
void write_findings(const RecordBook& book, std::ostream& out) {
    const FindingCounts counts = book.finding_counts();
    // The functions are matched by position, and the first four look alike to the compiler: their
    // order must be that of the members in finding_sections.h, or a kind would be printed under
    // another's heading.
    write_findings_by_kind(
        book, {[&] { write_duplicates(book, out); }, [&] { write_set_backs(book, out); },
               [&] {
                   for (const UnknownOldSerial& u : book.account().unknown_old_serials())
                       if (u.inside_span) write_unknown_old_serial(book, u, out);
               },
               [&] { write_unreadable(book, out); },
               [&](const FindingKind& kind) { write_listed(book, kind, counts[kind.finding], out); }});
}

// What happened on the line, not findings: each adapter programmed again,
// each write that landed in a failed run, old serial numbers from outside
// the logs read.
void write_run_links(const RecordBook& book, std::ostream& out) {
    const AdapterAccount& account = book.account();
    const FilePlace where = book_file_place(book);
    for (const Replacement& r : account.replacements()) {
        // Where the logs cannot tell, every serial number it may have replaced, then the doubt.
        out << "programmed again: " << (r.replaced.size() > 1 ? "one of " : "");
        // One replaced number is printed alone; with two or more, the "one of" above makes the
        // commas read as a choice and not as several replacements.
        for (std::size_t i = 0; i < r.replaced.size(); ++i)
            out << (i ? ", " : "") << serial_text(r.replaced[i].count) << " (station " << station_of(book, r.replaced[i].file)
                << ", " << use_place(book, r.replaced[i]) << ")";
        out << " replaced by " << serial_text(r.by.count) << " (station " << station_of(book, r.by.file) << ", "
            << use_place(book, r.by) << ")";
        if (r.doubt) out << "; " << doubt_text(*r.doubt, where);
        out << "\n";
    }
    for (const WrittenInFailedRun& w : account.written_in_failed_runs()) {
        // w.link is an index into this account's links, not a link itself, so it means nothing in
        // another list.
        const ReadLink& link = account.links()[w.link];
        // A doubtful link takes the shared wording and goes no further: the line below names
        // failed[0] as the run that wrote the number, which can be said only where the logs settle
        // it.
        if (link.doubtful()) {
            out << "written, not verified: " << doubt_text(link, where) << "\n";
            continue;
        }
        // The second station is named only where it differs from the first, so a retry on the same
        // station shows just its file and line. Stations are compared by index, not by name.
        out << "written, not verified: " << serial_text(w.written) << " by the run at station "
            << station_of(book, w.failed[0].file) << ", " << run_place(book, w.failed[0])
            << " (no \"New SN\"), read as the old SN at "
            << (book.files()[w.retry.file].station == book.files()[w.failed[0].file].station
                    ? std::string()
                    : "station " + station_of(book, w.retry.file) + ", ")
            << run_place(book, w.retry) << "\n";
    }
    for (const ReadLink* link : account.doubts_of_other_runs()) out << "no new SN: " << doubt_text(*link, where) << "\n";
    for (const UnknownOldSerial& u : account.unknown_old_serials())
        if (!u.inside_span) write_unknown_old_serial(book, u, out);
}

}  // namespace

void write_terminal_summary(const RecordBook& book, std::ostream& out) {
    out << "progtool-records: " << record_headline(book) << "\n";
    write_findings(book, out);
    write_run_links(book, out);

    std::uint64_t runs = 0, programmed_again = 0, without_new = 0;
    // The commas make the three sums one statement, which is the whole body of the loop; a further
    // sum has to join them or bring braces.
    for (const StationTotals& s : book.stations())
        runs += s.programmed, programmed_again += s.programmed_again, without_new += s.without_new;
    out << "\ntotals: " << book.stations().size() << " station(s), " << book.files().size() << " log file(s), "
        << adapters_and_runs(runs, programmed_again) << ", " << without_new << " run(s) without a new SN\n";
    // The account covers all stations together, so the bounds need the summed RUNS and cannot be
    // given for each station. Where nothing is undecided the text is empty and no line appears.
    if (const std::string bounds = bounds_text(book.account(), runs); !bounds.empty()) out << "  " << bounds << "\n";
    for (const StationTotals& s : book.stations()) {
        // The same wording as in the totals, so the lines can be added up: stations with 6 and 5
        // runs, one of each programmed again, show 5 and 4 adapters, and the totals show 9
        // adapters and 11 runs.
        out << "  station " << s.name << ": " << adapters_and_runs(s.programmed, s.programmed_again) << ", "
            << s.without_new << " run(s) without a new SN, " << s.files << " log file(s)";
        if (!s.folder.empty()) out << ", folder " << s.folder;
        out << "\n";
    }
    // The time is the one the book holds, not the moment of printing.
    out << "report of " << shown_time(book.made_at()) << " (local time)\n";
}
