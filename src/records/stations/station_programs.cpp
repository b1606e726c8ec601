/*
 * Decides whether the files of one folder are one station or several, and puts each station's
 * files in the order written. station_programs first takes the first look at the files, since
 * spans and locations both come from it; two checks for overlap in time follow, and only when both
 * find one are the files split by location. Either way in_written_order makes the station, working
 * out the spans again from the files it is handed.
 */
#include "stations/station_programs.h"

#include <algorithm>
#include <map>

#include "seconds_count.h"
#include "stations/written_order.h"

namespace {

FileSpan span_of(const LogFileEntry& file) {
    FileSpan span;
    if (const auto init = init_time_of(file.name)) span.init = seconds_count(*init);
    if (file.seen.last_given) span.last = std::int64_t{*file.seen.last_given};
    if (file.seen.first_read) span.first_read = std::int64_t{*file.seen.first_read};
    return span;
}

// Each file's location ID; one without takes the file's before it by name.
std::vector<std::optional<std::uint32_t>> locations_of(const std::vector<LogFileEntry>& files) {
    std::vector<std::optional<std::uint32_t>> locations;
    locations.reserve(files.size());
    for (const LogFileEntry& f : files) locations.push_back(f.seen.location);
    const auto first = std::find_if(locations.begin(), locations.end(), [](const auto& l) { return l.has_value(); });
    if (first == locations.end()) return locations;
    // Starting from the first location found gives it to the files before it too: none, 289, none,
    // 290 becomes 289, 289, 289, 290.
    std::optional<std::uint32_t> carried = *first;
    for (auto& location : locations) {
        if (location) carried = location;
        location = carried;
    }
    return locations;
}

// Whether a file of one location begins inside the span of a file of another.
bool locations_overlap(const std::vector<FileSpan>& spans, const std::vector<std::optional<std::uint32_t>>& locations) {
    std::vector<std::size_t> by_init;
    for (std::size_t f = 0; f < spans.size(); ++f)
        if (spans[f].init && locations[f]) by_init.push_back(f);
    std::stable_sort(by_init.begin(), by_init.end(), [&](std::size_t a, std::size_t b) { return *spans[a].init < *spans[b].init; });
    std::map<std::uint32_t, std::int64_t> end_of;  // by location: the latest end of its files so far
    for (const std::size_t f : by_init) {
        // With location 289 open until 500, a file of 290 whose INIT is 300 overlaps; one whose
        // INIT is 500 does not.
        for (const auto& [location, end] : end_of)
            if (location != *locations[f] && end > *spans[f].init) return true;
        std::int64_t& end = end_of[*locations[f]];
        // The latest end is kept, as a short file may lie inside a longer one of its location; a
        // file without a last time ends at its INIT.
        end = std::max({end, *spans[f].init, spans[f].last.value_or(*spans[f].init)});
    }
    return false;
}

StationProgram in_written_order(StationSource station, const std::vector<LogFileEntry>& files) {
    std::vector<FileSpan> spans;
    spans.reserve(files.size());
    for (const LogFileEntry& f : files) spans.push_back(span_of(f));
    StationProgram program{std::move(station), {}};
    const std::vector<std::size_t> order = written_order(spans);
    program.files.reserve(order.size());
    // The order holds positions in the files handed in here, which after a split are one
    // location's and not the whole folder's.
    for (const std::size_t f : order) program.files.push_back(files[f]);
    return program;
}

}  // namespace

std::vector<StationProgram> station_programs(const StationSource& station, std::vector<LogFileEntry> files) {
    for (LogFileEntry& f : files)
        if (!f.problem) f.seen = first_look(f.path);
    std::vector<FileSpan> spans;
    spans.reserve(files.size());
    for (const LogFileEntry& f : files) spans.push_back(span_of(f));
    // Files one after another in time are one program's, whatever their
    // location IDs (one that moved to another port).
    if (!spans_overlap(spans)) return {in_written_order(station, files)};
    const std::vector<std::optional<std::uint32_t>> locations = locations_of(files);
    if (!locations_overlap(spans, locations)) return {in_written_order(station, files)};
    std::map<std::uint32_t, std::vector<LogFileEntry>> by_location;
    // Each file has a location here: locations_overlap can only be true if some file had one, and
    // then locations_of gives one to all.
    for (std::size_t f = 0; f < files.size(); ++f) by_location[*locations[f]].push_back(files[f]);
    std::vector<StationProgram> programs;
    for (const auto& [location, of_location] : by_location) {
        StationSource named = station;
        named.name += " (location " + std::to_string(location) + ")";
        programs.push_back(in_written_order(std::move(named), of_location));
    }
    return programs;
}
