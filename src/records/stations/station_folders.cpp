/*
 * Finds the folder a station's logs are in and lists them. resolve_station looks at the folder
 * given and at a "logs" folder inside it, and settles which of the two is read; list_log_files
 * then lists the one it chose. Both judge a file by is_log_file_name, so a folder accepted for its
 * logs is listed by the same rule. A folder that cannot be read becomes a FolderError, and one
 * without logs gets an error that names the stations below it, if there are any.
 */
#include "stations/station_folders.h"

#include <algorithm>
#include <system_error>

#include "log_format.h"
#include "stations/shell_word.h"
#include "stations/shown_name.h"

namespace fs = std::filesystem;
using system_files::Kind;

namespace {

std::string shown_argument(const StationArgument& argument) {
    return argument.name.empty() ? shown_path(argument.folder)
                                 : "--station " + shown_name(argument.name) + "=" + shown_path(argument.folder);
}

system_files::FileFacts look_at_folder(const fs::path& folder) {
    std::error_code ec;
    const system_files::FileFacts facts = system_files::look_at(folder, ec);
    if (ec) throw FolderError("cannot read the folder " + shown_path(folder) + ": " + ec.message());
    return facts;
}

std::vector<system_files::FolderEntry> entries_of(const fs::path& folder) {
    std::error_code ec;
    std::vector<system_files::FolderEntry> entries = system_files::list_folder(folder, ec);
    if (ec) throw FolderError("cannot read the folder " + shown_path(folder) + ": " + ec.message());
    return entries;
}

// A device or a pipe with a log's name counts too, as it does in list_log_files, which lists it
// with a problem: such a folder is read and not refused.
bool holds_log_files(const std::vector<system_files::FolderEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const system_files::FolderEntry& e) {
        return e.kind != Kind::Folder && is_log_file_name(e.name);
    });
}

// A folder given where a station's was expected: if it holds stations (a
// line's folder), which, and the command that reads them.
FolderError no_station_there(const fs::path& folder, const std::vector<system_files::FolderEntry>& entries) {
    std::string message = shown_path(folder) + " holds no \"" + std::string(kLogDirectory) + "\" folder and no log file";
    std::vector<std::string> stations;
    // An error while looking into a subfolder is dropped: this only adds help to a message that is
    // thrown either way.
    for (const system_files::FolderEntry& e : entries) {
        std::error_code ec;
        if (e.kind == Kind::Folder &&
            system_files::look_at(e.path / std::string(kLogDirectory), ec).kind == Kind::Folder)
            stations.push_back(e.name);
    }
    if (stations.empty())
        return FolderError(message + "; give a station's folder (the one holding \"" + std::string(kLogDirectory) +
                           "\") or its \"" + std::string(kLogDirectory) + "\" folder");
    std::sort(stations.begin(), stations.end());
    std::string names, command = "progtool-records";
    for (const std::string& s : stations) {
        names += (names.empty() ? "" : ", ") + s;
        command += " " + shell_word(shown_path(folder / fs::u8path(s)));
    }
    return FolderError(message + "; it holds the station folders " + names + ", read them with:\n  " + command);
}

}  // namespace

// The ending is cut off by its length, without a look at what it is, so the name should have
// passed is_log_file_name.
std::optional<platform::LocalTime> init_time_of(const std::string& file_name) {
    if (file_name.size() < kLogExtension.size()) return std::nullopt;
    return time_from_log_stamp(file_name.substr(0, file_name.size() - kLogExtension.size()));
}

bool is_log_file_name(const std::string& name) {
    // A name that is nothing but the extension is no log either, hence <= and not <.
    if (name.size() <= kLogExtension.size()) return false;
    const std::string extension = name.substr(name.size() - kLogExtension.size());
    // Only ASCII can be the extension; a cut UTF-8 sequence is no path.
    if (std::any_of(extension.begin(), extension.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    // In the letter case the system's names ignore: "*.LOG" is a log on Windows.
    return system_files::same_entry_name(fs::path(extension), fs::path(std::string(kLogExtension)));
}

StationSource resolve_station(const StationArgument& argument) {
    const fs::path& folder = argument.folder;
    const system_files::FileFacts given = look_at_folder(folder);
    if (given.kind == Kind::Missing)
        throw FolderError("cannot read the folder " + shown_path(folder) + ": it does not exist");
    if (given.kind != Kind::Folder) throw FolderError(shown_path(folder) + " is not a folder");

    StationSource station;
    station.argument = shown_argument(argument);
    const fs::path logs = folder / std::string(kLogDirectory);
    const system_files::FileFacts logs_folder = look_at_folder(logs);
    const bool holds_logs = logs_folder.kind == Kind::Folder;

    // The station's own folder: the one holding "logs".
    fs::path named = system_files::full_path(folder).lexically_normal();
    // A trailing slash leaves an empty last part: "line/FT1/" becomes "line/FT1".
    if (!named.has_filename()) named = named.parent_path();
    const bool is_logs = named.filename() == fs::path(std::string(kLogDirectory));
    // Given "line/FT1/logs", which holds no "logs" itself, the station is FT1.
    if (!holds_logs && is_logs) named = named.parent_path();

    // The contents matter only when neither folder is called "logs": an empty "logs" folder is
    // accepted, while an empty folder of another name is refused.
    if (!holds_logs && !is_logs) {
        const std::vector<system_files::FolderEntry> entries = entries_of(folder);
        if (!holds_log_files(entries)) throw no_station_there(folder, entries);
    }
    station.logs = holds_logs ? logs : folder;
    station.logs_folder = holds_logs ? logs_folder : given;
    station.shown_logs = shown_path(station.logs);
    station.name = argument.name;
    if (station.name.empty()) station.name = named.filename().u8string();
    // A root folder has no last part to take a name from, so its path stands in.
    if (station.name.empty()) station.name = shown_path(folder);
    return station;
}

std::vector<LogFileEntry> list_log_files(const StationSource& station) {
    std::vector<LogFileEntry> files;
    // The list is a temporary that lives as long as the loop, so its paths and names can be moved
    // out.
    for (system_files::FolderEntry& e : entries_of(station.logs)) {
        if (e.kind == Kind::Folder || !is_log_file_name(e.name)) continue;
        // Opening a pipe would wait for a writer.
        const char* problem = e.kind == Kind::Other ? "not a file (a device or a pipe)" : nullptr;
        files.push_back({std::move(e.path), std::move(e.name), problem, {}});
    }
    std::sort(files.begin(), files.end(), [](const LogFileEntry& a, const LogFileEntry& b) { return a.name < b.name; });
    return files;
}
