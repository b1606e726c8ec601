// The order in which a station wrote its log files. Files are named by the
// station's clock at their INIT, so after the clock was set back the files
// made since are named by the earlier hours and sort among the files of
// those hours. Two files whose spans of time overlap (a file's span: its
// INIT to its last "New SN") cannot both be on one clock: the later one in
// that order was written after a set-back. The files of one clock (an era)
// are in the order of their names, and an era follows the one it goes back
// into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct FileSpan {
    std::optional<std::int64_t> init;  // from the name; nothing when it is no stamp
    std::optional<std::int64_t> last;  // the last "New SN" count, when one was found
};

// SPANS in the order of the files' names; the indexes into it in the order
// written. A file goes on the era whose last file ended latest before its
// INIT (on a busy station the era that goes on leaves no gap); one that fits
// on no era begins a new one, so that an era begins only where two files
// overlap, and never more eras than the most files that overlap at one time.
// A file without a stamp stays after the file before it by name.
std::vector<std::size_t> written_order(const std::vector<FileSpan>& spans);
