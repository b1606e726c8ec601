// The order in which a station wrote its log files. Files are named by the
// station's clock at their INIT, so after the clock was set back the files
// made since are named by the earlier hours and sort among the files of
// those hours. Two files whose spans of time overlap (a file's span: its
// INIT to its last "New SN") cannot both be on one clock: the later one was
// written after a set-back. The files of one clock (an era) are in the order
// of their names; an era begins with a file whose span goes back into the
// spans of the files before, and is written after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct FileSpan {
    std::optional<std::int64_t> init;  // from the name; nothing when it is no stamp
    std::optional<std::int64_t> last;  // the last "New SN" count, when one was found
    // The count of the first run's old serial number, of the station's form:
    // one later than the INIT was written before the clock went back, so the
    // file was written after the station's file of that time.
    std::optional<std::int64_t> first_read;
};

// Whether a file (by name) begins inside the span of a file before it: two
// station programs' files, or a clock set back.
bool spans_overlap(const std::vector<FileSpan>& spans);

// SPANS in the order of the files' names; the indexes into it in the order
// written. Of the orders the spans allow, the one with the fewest eras (a
// set-back only where two files overlap), then the one whose clock went back
// the least in all (a set-back of two hours, not of six: the era after a
// set-back may begin before the era it follows began), then the fewest
// files out of the order of their names (where a file fits after more than
// one era the logs cannot tell more), then the least time between a file and
// the one before it on its era (a busy station's next INIT follows its last
// run at once).
// A file whose first run read a number later than its own INIT, from the
// minutes after the end of a file after it by name, is written after that
// file (a set-back between a failed write and its retry, where the spans
// alone may not overlap); a number of hours after is another station's. Past a few eras (a clock that starts at the same hour at every
// boot) each file goes on the era whose last file ended nearest before it.
// Files that overlap nothing and read no later time stay in the order of
// names; a file without a stamp stays after the file before it by name.
std::vector<std::size_t> written_order(const std::vector<FileSpan>& spans);
