/*
 * Prints a record book as plain text: a headline, the findings, the totals and last the time the
 * book was made. Findings come in a fixed order, first duplicate serial numbers, then clocks set
 * back, then unreadable lines. The book is only read, and a kind of finding that did not occur
 * leaves no line.
 */
#include "terminal_summary.h"

#include "report_texts.h"

namespace {

// A use knows its file and the file its station, both as indexes, so the use must come from this
// same book.
const std::string& station_of(const RecordBook& book, const SerialUse& use) {
    return book.stations()[book.files()[use.file].station].name;
}

void write_findings(const RecordBook& book, std::ostream& out) {
    // The uses of one group share their count, so the first one gives the number and time for the
    // heading.
    book.for_each_duplicate([&](const SerialUse* uses, std::size_t n) {
        out << "duplicate serial number " << serial_text(uses[0].count) << " (programmed "
            << programmed_at(uses[0].count) << "), given to " << n << " adapters:\n";
        for (std::size_t i = 0; i < n; ++i)
            out << "  station " << station_of(book, uses[i]) << ", " << use_place(book, uses[i])
                << ": old SN " << old_serial_text(book, uses[i]) << "\n";
    });
    for (const ClockSetBack& s : book.set_backs()) {
        out << "clock set back on station " << station_of(book, s.earlier) << ": " << programmed_at(s.previous.count)
            << " then " << programmed_at(s.earlier.count) << "\n";
        // Same order as in the heading above, so the two lines can be matched to its two times.
        for (const SerialUse& use : {s.previous, s.earlier})
            out << "  " << use_place(book, use) << ": new SN " << serial_text(use.count) << ", old SN "
                << old_serial_text(book, use) << "\n";
    }
    for (const UnreadableLine& u : book.unreadable()) out << "unreadable: " << unreadable_text(book, u) << "\n";
    // Lines past the per-file limit are only counted; this keeps the list from looking complete
    // when it is not.
    if (book.unlisted_unreadable() > 0)
        out << "unreadable: " << counted(book.unlisted_unreadable(), "more line") << " not listed (more than "
            << kUnreadableListedPerFile << " findings in one file)\n";
}

}  // namespace

void write_terminal_summary(const RecordBook& book, std::ostream& out) {
    out << "progtool-records: " << record_headline(book) << "\n";
    write_findings(book, out);

    // Summed from the same station records that are printed below, so the totals agree with those
    // lines.
    std::uint64_t programmed = 0, without_new = 0;
    for (const StationTotals& s : book.stations()) programmed += s.programmed, without_new += s.without_new;
    out << "\ntotals: " << book.stations().size() << " station(s), " << book.files().size() << " log file(s), "
        << programmed << " adapter(s) programmed, " << without_new << " run(s) without a new SN\n";
    for (const StationTotals& s : book.stations()) {
        out << "  station " << s.name << ": " << s.programmed << " adapter(s) programmed, " << s.without_new
            << " run(s) without a new SN, " << s.files << " log file(s)";
        if (!s.folder.empty()) out << ", folder " << s.folder;
        out << "\n";
    }
    out << "report of " << shown_time(book.made_at()) << " (local time)\n";
}
