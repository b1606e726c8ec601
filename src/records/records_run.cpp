#include "records_run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>

#include "csv_writer.h"
#include "html_report.h"
#include "line_reader.h"
#include "log_file_parser.h"
#include "log_format.h"
#include "old_serial_read_back.h"
#include "record_book.h"
#include "report_file.h"
#include "report_paths.h"
#include "shown_name.h"
#include "station_folders.h"
#include "terminal_summary.h"

namespace {

std::string stamp_of(const std::string& file_name) {
    return file_name.substr(0, file_name.size() - kLogExtension.size());
}

}  // namespace

RecordsPlan plan_records(const RecordsOptions& options) {
    RecordsPlan plan;
    std::set<std::string> names;
    for (const StationArgument& argument : options.stations) {
        const StationSource station = resolve_station(argument);
        // One folder twice would accuse every adapter in it of a duplicate.
        for (const StationSource& earlier : plan.stations)
            if (earlier.logs_folder.same_file(station.logs_folder))
                throw UsageError(earlier.argument + " and " + station.argument + " are one logs folder (" +
                                 station.shown_logs + "); give each station once");
        if (!names.insert(station.name).second)
            throw UsageError("two stations named \"" + shown_name(station.name) + "\"; name them with --station NAME=FOLDER");
        plan.stations.push_back(station);
    }
    for (const StationSource& station : plan.stations) plan.files.push_back(list_log_files(station));
    check_report_paths(options, plan.stations, plan.files);
    return plan;
}

int run_records(const RecordsOptions& options, std::ostream& out) {
    return run_plan(plan_records(options), options, out);
}

int run_plan(const RecordsPlan& plan, const RecordsOptions& options, std::ostream& out) {
    const std::vector<StationSource>& stations = plan.stations;
    const std::vector<std::vector<LogFileEntry>>& files = plan.files;
    std::uint64_t bytes = 0;
    for (const auto& station_files : files)
        for (const LogFileEntry& f : station_files) bytes += f.size;

    std::vector<std::string> station_names, station_folders;
    for (const StationSource& s : stations) {
        station_names.push_back(s.name);
        station_folders.push_back(s.shown_logs);
    }
    RecordBook book(station_names, station_folders);
    book.expect_log_bytes(bytes);

    std::unique_ptr<ReportFile> csv_file;
    std::unique_ptr<CsvWriter> csv;
    if (options.csv) {
        csv_file = std::make_unique<ReportFile>(*options.csv);
        csv = std::make_unique<CsvWriter>(csv_file->stream());
    }

    std::vector<const LogFileEntry*> entries;  // by the book's file number
    for (std::size_t s = 0; s < stations.size(); ++s) {
        for (const LogFileEntry& entry : files[s]) {
            LogFileInfo info{s, stations[s].shown_logs + "/" + entry.name, entry.name,
                             time_from_log_stamp(stamp_of(entry.name))};
            const std::uint32_t index = book.add_file(info);
            entries.push_back(&entry);
            if (!info.init_time) book.add_unreadable(index, 0, "the file's name is not the time stamp of an INIT");
            if (entry.problem) {
                book.add_unreadable(index, 0, entry.problem);
                continue;
            }
            // Listed a moment ago; it may be gone, or held by a station now.
            OpenLogFile file(open_log_for_reading(entry.path));
            if (!file) {
                book.add_unreadable(index, 0, std::string("cannot be opened: ") + std::strerror(errno));
                continue;
            }
            const ParseTarget target{
                [&](const AdapterRecord& record) {
                    book.add_record(record);
                    if (csv) csv->write(record, book.files()[index], book.stations()[s].name);
                },
                [&](std::uint32_t line, std::string reason) { book.add_unreadable(index, line, std::move(reason)); }};
            if (!parse_log_file(file.get(), index, target))
                book.add_unreadable(index, 0, "reading failed before the end of the file");
            if (csv_file) csv_file->check_written();  // a full disk: stop now, not after all logs
        }
    }
    book.finish();
    read_back_old_serials(book,
                          [&](std::uint32_t file) -> const std::filesystem::path& { return entries[file]->path; });

    if (csv_file) csv_file->commit();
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
