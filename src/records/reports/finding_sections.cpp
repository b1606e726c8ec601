/*
 * Turns the book's counts into calls of the caller's writers, in the order of the kinds' table,
 * and produces no text itself.
 */
#include "reports/finding_sections.h"

void write_findings_by_kind(const RecordBook& book, const FindingWriters& writers) {
    const FindingCounts counts = book.finding_counts();
    bool files_and_lines_written = false;
    for (const FindingKind& kind : kFindingKinds) {
        if (counts[kind.finding] == 0) continue;
        switch (kind.finding) {
        case Finding::DuplicateSerials: writers.duplicates(); break;
        case Finding::SetBacks: writers.set_backs(); break;
        case Finding::UnknownOldSerials: writers.unknown_old_serials(); break;
        case Finding::WholeFiles:
        case Finding::UnreadableLines:
            // Two kinds share this one section, so the flag keeps a book that has both from
            // getting it twice.
            if (!files_and_lines_written) writers.files_and_lines();
            files_and_lines_written = true;
            break;
        default: writers.listed(kind);
        }
    }
}
