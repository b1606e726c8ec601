#include "report_paths.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "log_format.h"
#include "shown_name.h"

namespace fs = std::filesystem;
using system_files::FileFacts;
using system_files::Kind;

namespace {

struct ReportPlace {
    std::string option;
    fs::path path;
    FileFacts file;    // missing: the report is new
    FileFacts folder;  // the folder it is written in
};

// What stands at `looked_at` (the report itself or its folder); a failure names the report.
FileFacts look_at(const std::string& option, const fs::path& report, const fs::path& looked_at) {
    std::error_code ec;
    const FileFacts facts = system_files::look_at(looked_at, ec);
    if (ec) throw std::runtime_error("cannot write " + option + " " + shown_path(report) + ": " + ec.message());
    return facts;
}

ReportPlace place_of(const std::string& option, const fs::path& path) {
    ReportPlace place{option, path, look_at(option, path, path), {}};
    if (place.file.kind == Kind::Folder)
        throw std::runtime_error("cannot write " + option + " " + shown_path(path) + ": it is a folder");
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    place.folder = look_at(option, path, folder);
    if (place.folder.kind != Kind::Folder)
        throw std::runtime_error("cannot write " + option + " " + shown_path(path) + ": there is no folder " +
                                 shown_path(folder));
    return place;
}

bool same_place(const ReportPlace& a, const ReportPlace& b) {
    if (a.file.kind != Kind::Missing || b.file.kind != Kind::Missing) return a.file.same_file(b.file);
    return a.folder.same_file(b.folder) && system_files::same_entry_name(a.path.filename(), b.path.filename());
}

void check_against_logs(const ReportPlace& report, const std::vector<StationSource>& stations,
                        const std::vector<std::vector<LogFileEntry>>& files) {
    const std::string given = report.option + " " + shown_path(report.path);
    if (report.file.kind != Kind::Missing)
        for (std::size_t s = 0; s < stations.size(); ++s)
            for (const LogFileEntry& log : files[s]) {
                std::error_code ec;
                if (system_files::look_at(log.path, ec).same_file(report.file))
                    throw std::runtime_error(given + " is the log file " + stations[s].shown_logs + "/" + log.name +
                                             " of station " + stations[s].name + ": a report never replaces a log");
            }
    // Only the logs that are read can be compared; a log of a station not
    // given here (or one copied aside) has the same name, so that name is
    // never a report's. A new report in a logs folder would also be read as a
    // log the next time.
    std::string name = report.path.filename().u8string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (is_log_file_name(name))
        throw std::runtime_error(given + ": a report is never named *" + std::string(kLogExtension) +
                                 ", as the stations' logs are; give it another name");
}

}  // namespace

void check_report_paths(const RecordsOptions& options, const std::vector<StationSource>& stations,
                        const std::vector<std::vector<LogFileEntry>>& files) {
    std::optional<ReportPlace> csv, html;
    if (options.csv) csv = place_of("--csv", *options.csv);
    if (options.html) html = place_of("--html", *options.html);
    if (csv && html && same_place(*csv, *html))
        throw UsageError("--csv " + shown_path(csv->path) + " and --html " + shown_path(html->path) +
                         " are one file: one report would replace the other");
    for (const auto& report : {csv, html})
        if (report) check_against_logs(*report, stations, files);
}
