#include "terminal_summary.h"

#include "report_texts.h"

namespace {

std::string place(const RecordBook& book, const SerialUse& use) {
    const LogFileInfo& file = book.files()[use.file];
    return "station " + book.stations()[file.station].name + ", " + file.shown_path + " line " +
           std::to_string(use.line);
}

}  // namespace

void write_terminal_summary(const RecordBook& book, std::ostream& out) {
    out << "progtool-records: " << book.stations().size() << " station(s), " << book.files().size()
        << " log file(s)\n";
    for (const StationTotals& s : book.stations())
        out << "  station " << s.name << ": " << s.programmed << " adapter(s) programmed, " << s.without_new
            << " run(s) without a new SN, " << s.files << " log file(s)\n";

    const std::uint64_t findings = book.duplicate_serials() + book.set_backs().size() + book.unreadable().size() +
                                   book.unlisted_unreadable();
    out << "findings: " << findings << "\n";
    book.for_each_duplicate([&](const SerialUse* uses, std::size_t n) {
        out << "duplicate serial number " << serial_text(uses[0].count) << " (programmed "
            << programmed_at(uses[0].count) << "), given to " << n << " adapters:\n";
        for (std::size_t i = 0; i < n; ++i) out << "  " << place(book, uses[i]) << "\n";
    });
    for (const ClockSetBack& s : book.set_backs())
        out << "clock set back on station " << book.stations()[book.files()[s.earlier.file].station].name << ": "
            << serial_text(s.earlier.count) << " (programmed " << programmed_at(s.earlier.count) << ") at "
            << book.files()[s.earlier.file].shown_path << " line " << s.earlier.line << " follows "
            << serial_text(s.previous.count) << " (programmed " << programmed_at(s.previous.count) << ") at "
            << book.files()[s.previous.file].shown_path << " line " << s.previous.line << "\n";
    for (const UnreadableLine& u : book.unreadable()) out << "unreadable: " << unreadable_text(book, u) << "\n";
    if (book.unlisted_unreadable() > 0)
        out << "unreadable: " << book.unlisted_unreadable() << " more line(s) not listed (more than "
            << kUnreadableListedPerFile << " in one file)\n";
}
