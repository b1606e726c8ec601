/*
 * Turns counts, times, findings and links into wording, keeping no state between calls. Small
 * texts are stacked into larger ones: times go through put_shown_time with snprintf behind it,
 * findings through counted and finding_words up to record_headline, and places through the book's
 * file list to a station name. The file numbers in uses, runs and links are indexes into
 * book.files(), and each file's station is an index into book.stations(), so they must be used
 * with the book they came from.
 */
#include "reports/report_texts.h"

#include <algorithm>

#include <cstdio>

#include "seconds_count.h"

namespace {

// V must be 0 to 99, which put_shown_time checks before its first call: 7 gives "07", while 100
// would put the character after '9' in the tens place.
void put_two(char* to, int v) {
    to[0] = static_cast<char>('0' + v / 10);
    to[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

// By hand: the CSV shows a time on each of millions of rows.
bool put_shown_time(char* to, const platform::LocalTime& t) {
    const auto two = [](int v) { return v >= 0 && v <= 99; };
    // A test of width, not of the calendar: a month of 13 passes and is shown as it is, while a
    // year of 10000 or a negative field goes to the caller's snprintf. All fields are judged
    // before the first byte is written.
    if (t.year < 0 || t.year > 9999 || !two(t.month) || !two(t.day) || !two(t.hour) || !two(t.minute) ||
        !two(t.second))
        return false;
    // The year is written as two pairs: 2024 gives 20 and then 24.
    put_two(to, t.year / 100);
    put_two(to + 2, t.year % 100);
    to[4] = '-';
    put_two(to + 5, t.month);
    to[7] = '-';
    put_two(to + 8, t.day);
    to[10] = ' ';
    put_two(to + 11, t.hour);
    to[13] = ':';
    put_two(to + 14, t.minute);
    to[16] = ':';
    put_two(to + 17, t.second);
    // Bytes 0 to 18 are filled and no terminating zero follows, so the caller must take exactly
    // kShownTimeBytes and not read TO as a C string.
    return true;
}

void append_shown_time(std::string& out, const platform::LocalTime& t) {
    char text[32];
    if (put_shown_time(text, t)) {
        out.append(text, kShownTimeBytes);
        return;
    }
    // Reached only where a field is negative or too wide: a year of 12345 makes a text of 20
    // characters instead of 19. Here snprintf does end the text with a zero, so it can be appended
    // without a length.
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                                     t.hour, t.minute, t.second);
    // Cannot fail for the fields' int ranges; a text cut to the buffer is still shown.
    if (length > 0) out += text;
}

std::string shown_time(const platform::LocalTime& t) {
    std::string text;
    append_shown_time(text, t);
    return text;
}

std::string programmed_at(std::uint32_t count) { return shown_time(local_time_from_count(count)); }

std::string serial_text(std::uint32_t count) { return serial_number_from_count(count); }

std::string init_time_text(const LogFileInfo& file) {
    return file.init_time ? shown_time(*file.init_time) : std::string();
}

// Zero takes the plural as well: 0 and "file" give "0 files".
std::string counted(std::uint64_t n, const std::string& noun, const char* plural_end) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : plural_end);
}

std::string finding_words(const FindingCounts& c, const FindingKind& kind) {
    std::string words = counted(c[kind.finding], kind.noun, kind.plural_end) + kind.after;
    if (kind.finding == Finding::UnreadableLines) words += " in " + counted(c.files_with_unreadable_lines, "file");
    return words;
}

std::string findings_headline(const FindingCounts& c) {
    if (!c.any()) return "clean: no findings";
    std::string text;
    // The opening words depend on TEXT being empty, not on the kind's place in the table, because
    // kinds with a count of zero are passed over: counts of 0, 2 and 1 still begin with "findings:
    // " and have one comma.
    auto add = [&](std::uint64_t n, const std::string& what) {
        if (n == 0) return;
        text += text.empty() ? "findings: " : ", ";
        text += what;
    };
    for (const FindingKind& kind : kFindingKinds) add(c[kind.finding], finding_words(c, kind));
    return text;
}

std::string record_headline(const RecordBook& book) {
    std::string text = findings_headline(book.finding_counts());
    std::string idle;
    std::uint64_t n = 0;
    for (const StationTotals& s : book.stations()) {
        if (s.files > 0) continue;
        // n serves twice: before it is raised it tells whether a comma is needed, and after the
        // loop it is the number of names in the list.
        idle += (n++ == 0 ? "" : ", ") + s.name;
    }
    // Not a finding (a station set up and not used yet), but a station whose
    // logs were all removed looks the same: said first, where it is seen.
    if (n > 0) text += "; " + counted(n, "station") + " without log files: " + idle;
    return text;
}

std::string line_numbers_text(const UnreadableLine& line) {
    if (line.last_line == line.line) return std::to_string(line.line);
    return std::to_string(line.line) + "-" + std::to_string(line.last_line) + " (" +
           std::to_string(line.last_line - line.line + 1) + " lines)";
}

std::string lines_text(const UnreadableLine& line) {
    if (line.line == 0) return {};
    return (line.last_line == line.line ? "line " : "lines ") + line_numbers_text(line);
}

std::string unreadable_text(const RecordBook& book, const UnreadableLine& line) {
    const LogFileInfo& file = book.files()[line.file];
    std::string text = "station " + book.stations()[file.station].name + ", " + file.shown_path;
    if (line.line > 0) text += " " + lines_text(line);
    return text + ": " + line.reason;
}

std::string old_serial_text(const RecordBook& book, const SerialUse& use) {
    // A null pointer and an empty text are two different answers with different words, so the
    // pointer is tested before the text is looked at.
    const std::string* old = book.old_serial(use);
    if (!old) return "(not read back)";
    return old->empty() ? "(empty)" : *old;
}

std::string use_place(const RecordBook& book, const SerialUse& use) {
    return book.files()[use.file].shown_path + " line " + std::to_string(use.line);
}

std::string run_place(const RecordBook& book, const RunPlace& run) {
    return book.files()[run.file].shown_path + " line " + std::to_string(run.line);
}

const std::string& station_of(const RecordBook& book, std::uint32_t file) {
    return book.stations()[book.files()[file].station].name;
}

// PROGRAMMED_AGAIN must not be more than RUNS: the numbers are unsigned, and the difference would
// wrap round to a huge adapter count.
std::string adapters_and_runs(std::uint64_t runs, std::uint64_t programmed_again) {
    return std::to_string(runs - programmed_again) + " adapter(s) programmed, " + std::to_string(runs) +
           " run(s) with a new SN (" + std::to_string(programmed_again) + " programmed again)";
}

std::string bounds_text(const AdapterAccount& account, std::uint64_t runs) {
    if (account.undecided_runs() == 0) return {};
    const CountRange& again = account.programmed_again_range();
    const CountRange& written = account.written_range();
    // The adapter bounds are crossed on purpose: the more runs were repeats, the fewer adapters
    // there were. With 11 runs of which 2 to 4 were repeats, hi gives 11 - 4 = 7 as the low end
    // and lo gives 11 - 2 = 9 as the high end.
    return "the logs cannot tell for " + std::to_string(account.undecided_runs()) + " run(s): " +
           std::to_string(runs - again.hi) + " to " + std::to_string(runs - again.lo) + " adapter(s) programmed, " +
           std::to_string(again.lo) + " to " + std::to_string(again.hi) + " programmed again, " +
           std::to_string(written.lo) + " to " + std::to_string(written.hi) + " written, not verified";
}

const char* outcome_text(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Programmed: return "programmed";
    case RunOutcome::ProgrammedAgain: return "programmed again";
    case RunOutcome::Replaced: return "replaced";
    case RunOutcome::PerhapsReplaced: return "perhaps replaced";
    case RunOutcome::NoNewSerial: return "no new SN";
    case RunOutcome::WrittenNotVerified: return "written, not verified";
    }
    // Reached only for a value with no case above. The switch has no default, so that a compiler
    // can warn when an outcome is added without its word.
    return "";
}

const char* span_text(const UnknownOldSerial& unknown) {
    return unknown.inside_span ? "inside the time span of the station's logs"
                               : "outside the time span of the station's logs";
}

FilePlace book_file_place(const RecordBook& book) {
    // The book is captured by reference, so the returned function must not be kept longer than the
    // book.
    return [&book](std::uint32_t file) { return "station " + station_of(book, file) + ", " + book.files()[file].shown_path; };
}

// The first wording that fits is returned, so the order of the tests matters: a likely link, then
// a single source, then several sources with a failed run among them, then several that are all
// "New SN" lines. The link needs at least one source, as the last wording would otherwise speak of
// 0 adapters.
std::string doubt_text(const ReadLink& link, const FilePlace& where) {
    auto at = [&](std::uint32_t file, std::uint32_t line) { return where(file) + " line " + std::to_string(line); };
    std::string places;
    // Places are parted by semicolons, since a place from book_file_place has a comma within it.
    for (const SerialSource& s : link.sources) places += (places.empty() ? "" : "; ") + at(s.file, s.line);
    const std::string serial = serial_text(link.old_count);
    const std::string n = std::to_string(link.sources.size());
    // Tested before the number of sources is, because a likely link can have one source too;
    // further down, a single source is worded as a "New SN".
    if (link.likely) {
        std::string text = link.sources.size() == 1
                               ? serial + " perhaps written by the failed run at " + places +
                                     ", the logs cannot tell whether (it wrote one number, and more than one run read one"
                                     " it may have written)"
                               : serial + " likely written by one of " + n + " failed runs, the logs cannot tell which (" +
                                     places + ")";
        return text + ", read as the old SN at " + at(link.reader.file, link.reader.line);
    }
    if (link.sources.size() == 1) {
        // One "New SN" gave it, but in some reading its adapter is another run's, and this one's number from no log.
        std::string text = serial + " perhaps came from the \"New SN\" at " + places +
                           ", the logs cannot tell whether (the adapter that got it may be one another run read), read as"
                           " the old SN at " + at(link.reader.file, link.reader.line);
        // The run that read the number may have given none itself; then the sentence ends at the
        // place where it was read.
        if (link.reader_given)
            text += ", which gave " + serial_text(link.reader_given->count) + " at " +
                    at(link.reader_given->file, link.reader_given->line);
        return text;
    }
    // One source from a failed run is enough to leave the last wording, which counts each source
    // as an adapter that got the number.
    const bool mixed = std::any_of(link.sources.begin(), link.sources.end(), [](const SerialSource& s) { return s.written; });
    if (mixed) {
        // A "New SN" and failed runs whose seconds hold the number, or failed runs of its own station.
        std::string sources;
        // The list is built anew instead of using PLACES, because here each place needs its own
        // label, failed run or "New SN".
        for (const SerialSource& s : link.sources)
            sources += std::string(sources.empty() ? "" : "; ") + (s.written ? "the failed run at " : "the \"New SN\" at ") +
                       at(s.file, s.line);
        std::string text = serial + " came from one of " + n + " runs, the logs cannot tell which (" + sources +
                           "), read as the old SN at " + at(link.reader.file, link.reader.line);
        if (link.reader_given)
            text += ", which gave " + serial_text(link.reader_given->count) + " at " +
                    at(link.reader_given->file, link.reader_given->line);
        return text;
    }
    // Two or more sources are left here, each a "New SN", so their number is also the number of
    // adapters named. The sentence ends with the number the reading run gave or, where it gave
    // none, with the place of that run.
    std::string text = serial + " went to " + n + " adapters (" + places + "); one of them, which the logs cannot tell, ";
    if (link.reader_given)
        return text + "got " + serial_text(link.reader_given->count) + " at " +
               at(link.reader_given->file, link.reader_given->line);
    return text + "was run again at " + at(link.reader.file, link.reader.line);
}
