// Which part of a report lists each kind of finding: the terminal and the page
// walk the kinds' table the same way, each with writers of its own.
#pragma once

#include <functional>

#include "book/record_book.h"

struct FindingWriters {
    // The kinds with a part of their own in every report.
    std::function<void()> duplicates, set_backs, unknown_old_serials;
    std::function<void()> files_and_lines;  // the whole-file findings and the unreadable lines, together
    // Any other kind: the findings the book listed for it.
    std::function<void(const FindingKind& kind)> listed;
};

// Each kind the book counted, in the table's order, through its writer.
void write_findings_by_kind(const RecordBook& book, const FindingWriters& writers);
