#include "records_run.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

#include "reports/csv_report.h"
#include "reports/html_report.h"
#include "reading/line_reader.h"
#include "reading/first_look.h"
#include "reading/log_file_parser.h"
#include "log_format.h"
#include "reports/lookup_report.h"
#include "book/old_serial_read_back.h"
#include "book/on_every_core.h"
#include "book/record_book.h"
#include "reports/report_texts.h"
#include "reports/report_file.h"
#include "reports/report_paths.h"
#include "lookup/serial_lookup.h"
#include "stations/shown_name.h"
#include "stations/station_folders.h"
#include "stations/station_programs.h"
#include "reports/terminal_summary.h"

namespace {

// Blanks around a serial number typed, pasted from a list or read by a
// scanner are no part of it.
constexpr const char* kBlanks = " \t\r\n";

std::string without_blanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

// One serial number a line; blanks around it and empty lines are left out.
std::vector<std::string> read_serial_file(const std::filesystem::path& path) {
    OpenLogFile file(open_log_for_reading(path));
    if (!file) throw std::runtime_error("cannot read " + shown_name(path.u8string()) + ": " + std::strerror(errno));
    std::string text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file.get())) > 0;) text.append(block, got);
    if (std::ferror(file.get())) throw std::runtime_error("reading " + shown_name(path.u8string()) + " failed");
    // A list saved by Notepad or a spreadsheet: UTF-8 may start with a byte
    // order mark, which is no part of the first serial number; UTF-16 would
    // find nothing and say every adapter is in no log.
    if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0)
        throw std::runtime_error(shown_name(path.u8string()) + " is UTF-16 text: save it as ANSI or UTF-8");
    std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::vector<std::string> serials;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string serial = without_blanks(text.substr(start, end - start));
        if (!serial.empty()) serials.push_back(std::move(serial));
        start = end + 1;
    }
    return serials;
}

}  // namespace

RecordsPlan plan_records(const RecordsOptions& options) {
    RecordsPlan plan;
    std::vector<StationSource> folders;
    for (const StationArgument& argument : options.stations) {
        const StationSource station = resolve_station(argument);
        // One folder twice would accuse every adapter in it of a duplicate.
        for (const StationSource& earlier : folders)
            if (earlier.logs_folder.same_file(station.logs_folder))
                throw UsageError(earlier.argument + " and " + station.argument + " are one logs folder (" +
                                 station.shown_logs + "); give each station once");
        folders.push_back(station);
    }
    std::set<std::string> names;
    for (const StationSource& folder : folders)
        for (StationProgram& program : station_programs(folder, list_log_files(folder))) {
            if (!names.insert(program.station.name).second)
                throw UsageError("two stations named \"" + shown_name(program.station.name) +
                                 "\"; name them with --station NAME=FOLDER");
            plan.stations.push_back(std::move(program.station));
            plan.files.push_back(std::move(program.files));
        }
    check_report_paths(options, plan.stations, plan.files);
    return plan;
}

int run_records(const RecordsOptions& options, std::ostream& out) {
    if (options.help) {
        out << kUsage;
        out.flush();
        if (!out) throw std::runtime_error("cannot write the usage to the standard output");
        return kExitClean;
    }
    if (options.lookup()) return run_lookup(plan_records(options), options, out);
    return run_plan(plan_records(options), options, out);
}

int run_lookup(const RecordsPlan& plan, const RecordsOptions& options, std::ostream& out) {
    std::vector<std::string> serials;
    for (const std::string& given : options.serials) {
        serials.push_back(without_blanks(given));
        if (serials.back().empty()) throw UsageError("--serial needs a serial number, not only blanks");
    }
    for (const std::filesystem::path& file : options.serial_files) {
        const std::vector<std::string> listed = read_serial_file(file);
        serials.insert(serials.end(), listed.begin(), listed.end());
    }
    if (serials.empty()) throw UsageError("no serial number in the --serial-file given");
    // Looked for and shown as a log holds it: a control byte or a lone
    // backslash typed or listed is the log's \xHH, and reaches no terminal.
    for (std::string& serial : serials)
        if (!is_escaped_log_text(serial)) serial = escape_log_text(serial);
    std::vector<LookupFile> files;
    for (std::size_t s = 0; s < plan.stations.size(); ++s)
        for (const LogFileEntry& entry : plan.files[s])
            files.push_back(LookupFile{entry.path,
                                       LogFileInfo{s, shown_name(plan.stations[s].shown_logs + "/" + entry.name),
                                                   shown_name(entry.name), init_time_of(entry.name)},
                                       shown_name(plan.stations[s].name), entry.problem, entry.seen});
    SerialLookup lookup(std::move(files));
    lookup.find(serials);
    const bool all_found = write_lookup(lookup, serials, out);
    out.flush();
    if (!out) throw std::runtime_error("cannot write the lookup to the standard output");
    // A log not read may hold more of an adapter's history: not a whole answer.
    return all_found && lookup.unread().empty() ? kExitClean : kExitFindings;
}

int run_plan(const RecordsPlan& plan, const RecordsOptions& options, std::ostream& out) {
    const std::vector<StationSource>& stations = plan.stations;
    const std::vector<std::vector<LogFileEntry>>& files = plan.files;
    std::uint64_t bytes = 0;
    for (const auto& station_files : files)
        for (const LogFileEntry& f : station_files) bytes += f.seen.length;

    std::vector<std::string> station_names, station_folders;
    for (const StationSource& s : stations) {
        station_names.push_back(s.name);
        station_folders.push_back(s.shown_logs);
    }
    RecordBook book(station_names, station_folders);
    book.expect_log_bytes(bytes);

    std::vector<const LogFileEntry*> entries;  // by the book's file number
    std::vector<std::pair<std::uint32_t, std::uint32_t>> station_files;  // each station's, by the book's number
    for (std::size_t s = 0; s < stations.size(); ++s) {
        const auto first = static_cast<std::uint32_t>(entries.size());
        for (const LogFileEntry& entry : files[s]) {
            book.list_file(LogFileInfo{s, stations[s].shown_logs + "/" + entry.name, entry.name, init_time_of(entry.name)});
            entries.push_back(&entry);
        }
        station_files.emplace_back(first, static_cast<std::uint32_t>(entries.size()));
    }
    // Each station's files in their order on a thread of its own; the book
    // joins the stations' parts in their order.
    std::vector<char> parsed(entries.size(), 0);  // by the book's file number; a byte each, threads set them
    auto read_station = [&](std::size_t s) {
        StationPart& part = book.part(s);
        for (std::uint32_t index = station_files[s].first; index < station_files[s].second; ++index) {
            const LogFileEntry& entry = *entries[index];
            book.begin_file(index);
            if (!book.files()[index].init_time)
                part.add_unreadable(index, 0, "the file's name is not the time stamp of an INIT");
            if (entry.problem) {
                part.add_unreadable(index, 0, entry.problem);
                continue;
            }
            // Listed a moment ago; it may be gone, or held by a station now.
            std::string changed;
            OpenLogFile file(open_as_seen(entry.path, entry.seen, changed));
            if (!file) {
                part.add_unreadable(index, 0, changed.empty() ? std::string("cannot be opened: ") + std::strerror(errno)
                                                              : changed);
                continue;
            }
            parsed[index] = 1;
            const bool read = parse_log_lines(
                file.get(), index, [&](const AdapterRecord& record) { part.add_record(record); },
                [&](std::uint32_t line, std::string reason) { part.add_unreadable(index, line, std::move(reason)); },
                entry.seen.reading_limit());
            if (!read)
                part.add_unreadable(index, 0, "reading failed before the end of the file");
        }
    };
    on_every_core(stations.size(), [&] { return read_station; });
    book.finish();
    read_back_old_serials(book, [&](std::uint32_t file, std::uint64_t& limit) {
        std::string changed;  // then "not read back", as for a line that no longer holds its record
        limit = entries[file]->seen.reading_limit();
        return open_as_seen(entries[file]->path, entries[file]->seen, changed);
    });

    if (options.csv) write_csv_report(book, entries, parsed, *options.csv);
    if (options.html) {
        ReportFile html(*options.html);
        write_html_report(book, html.stream());
        html.commit();
    }
    write_terminal_summary(book, out);
    out.flush();
    if (!out) throw std::runtime_error("cannot write the summary to the standard output");
    return book.has_findings() ? kExitFindings : kExitClean;
}
