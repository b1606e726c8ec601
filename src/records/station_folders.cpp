/*
 * Turns a folder from the command line into a station, then lists the logs of that station by
 * name. resolve_station settles which folder is read and what the station is called;
 * list_log_files takes its result and walks that folder, one level deep. Both report a folder they
 * cannot read as a FolderError whose text shows the path.
 */
#include "station_folders.h"

#include <algorithm>
#include <system_error>

#include "log_format.h"

namespace fs = std::filesystem;

namespace {

std::string shown(const fs::path& p) { return p.generic_u8string(); }

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

StationSource resolve_station(const StationArgument& argument) {
    const fs::path& folder = argument.folder;
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (ec || !fs::exists(status))
        throw FolderError("cannot read the folder " + shown(folder) + ": " +
                          (ec ? ec.message() : std::string("it does not exist")));
    if (!fs::is_directory(status)) throw FolderError(shown(folder) + " is not a folder");

    StationSource station;
    const fs::path logs = folder / std::string(kLogDirectory);
    const bool holds_logs = is_folder(logs);
    station.logs = holds_logs ? logs : folder;
    station.shown_logs = shown(station.logs);
    station.name = argument.name;
    if (station.name.empty()) {
        // The station's own folder: the one holding "logs".
        fs::path named = fs::absolute(folder, ec).lexically_normal();
        // A path that ends in a slash has an empty last part: "line/FT1/" is cut to "line/FT1"
        // here, so that the name is FT1.
        if (!named.has_filename()) named = named.parent_path();
        if (!holds_logs && named.filename() == fs::path(std::string(kLogDirectory))) named = named.parent_path();
        station.name = named.filename().u8string();
        if (station.name.empty()) station.name = shown(folder);
    }
    return station;
}

std::vector<LogFileEntry> list_log_files(const StationSource& station) {
    std::vector<LogFileEntry> files;
    std::error_code ec;
    fs::directory_iterator it(station.logs, ec);
    // A failed increment makes the iterator the end one, so the loop stops as it does after a full
    // listing; only ec, checked after the loop, tells the two apart.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec)) continue;
        const fs::path& p = it->path();
        if (p.extension() != fs::path(std::string(kLogExtension))) continue;
        const std::uint64_t size = it->file_size(entry_ec);
        files.push_back({p, p.filename().u8string(), entry_ec ? 0 : size});
    }
    if (ec) throw FolderError("cannot read the folder " + station.shown_logs + ": " + ec.message());
    std::sort(files.begin(), files.end(), [](const LogFileEntry& a, const LogFileEntry& b) { return a.name < b.name; });
    return files;
}
