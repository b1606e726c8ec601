#include "reports/report_paths.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "log_format.h"
#include "stations/shown_name.h"

namespace fs = std::filesystem;
using system_files::FileFacts;
using system_files::Kind;

namespace {

struct ReportPlace {
    std::string given;  // the option and the path as the command line gave them, for messages
    fs::path path;      // the full path the system will write: every check judges this one
    FileFacts file;     // missing: the report is new
    FileFacts folder;   // the folder it is written in
};

// What stands at `looked_at` (the report itself or its folder); a failure names the report.
FileFacts look_at(const std::string& given, const fs::path& looked_at) {
    std::error_code ec;
    const FileFacts facts = system_files::look_at(looked_at, ec);
    if (ec) throw std::runtime_error("cannot write " + given + ": " + ec.message());
    return facts;
}

ReportPlace place_of(const std::string& option, const fs::path& given) {
    ReportPlace place{option + " " + shown_path(given), system_files::full_path(given), {}, {}};
    if (const std::string why = system_files::not_a_file_of_its_own(place.path); !why.empty())
        throw std::runtime_error("cannot write " + place.given + ": " + why);
    place.file = look_at(place.given, place.path);
    if (place.file.kind == Kind::Folder) throw std::runtime_error("cannot write " + place.given + ": it is a folder");
    place.folder = look_at(place.given, place.path.parent_path());
    if (place.folder.kind != Kind::Folder)
        throw std::runtime_error("cannot write " + place.given + ": there is no folder " +
                                 shown_path(given.has_parent_path() ? given.parent_path() : fs::path(".")));
    return place;
}

bool same_place(const ReportPlace& a, const ReportPlace& b) {
    if (a.file.kind != Kind::Missing || b.file.kind != Kind::Missing) return a.file.same_file(b.file);
    return a.folder.same_file(b.folder) && system_files::same_entry_name(a.path.filename(), b.path.filename());
}

void check_against_logs(const ReportPlace& report, const std::vector<StationSource>& stations,
                        const std::vector<std::vector<LogFileEntry>>& files) {
    const std::string& given = report.given;
    if (report.file.kind != Kind::Missing)
        for (std::size_t s = 0; s < stations.size(); ++s)
            for (const LogFileEntry& log : files[s]) {
                // Its first look's file index tells almost every log apart
                // without opening it again (thousands of them, under Wine
                // a tenth of a millisecond each).
                if (log.seen.seen && log.seen.identity.index != report.file.index) continue;
                std::error_code ec;
                if (system_files::names_file(log.path, report.file, ec))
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
        throw UsageError(csv->given + " and " + html->given + " are one file: one report would replace the other");
    for (const auto& report : {csv, html})
        if (report) check_against_logs(*report, stations, files);
}
