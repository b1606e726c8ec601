// The record's kinds of finding, one row each: what the book counts, the
// words the terminal and the page use for it, and whether it makes the run
// exit 1. The headline, the terminal's list, the page's findings and the exit
// code go through this table: a kind added here whose findings the book
// gives (RecordBook::add_listed_finding) is counted, named, listed at its
// places and not clean without more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class Finding : std::size_t {
    DuplicateSerials,
    SetBacks,
    UnknownOldSerials,  // inside the station's logs' time span
    WholeFiles,         // a file as a whole: its name, not opened, not a log
    UnreadableLines,
};

struct FindingKind {
    Finding finding;
    const char* id;          // the page's anchor
    const char* noun;        // counted: "1 serial number", "2 serial numbers"
    const char* plural_end;  // what the noun takes for more than one
    const char* after;       // words after the counted noun
    bool makes_exit_1;       // a run with one of these is not clean
};

// In the order the headline names them.
inline constexpr FindingKind kFindingKinds[] = {
    {Finding::DuplicateSerials, "duplicates", "serial number", "s", " given more than once", true},
    {Finding::SetBacks, "set-backs", "clock set back", "", "", true},
    {Finding::UnknownOldSerials, "unknown-old-serials", "old serial number", "s", " that no log read gives", true},
    {Finding::WholeFiles, "whole-files", "whole-file finding", "s", "", true},
    {Finding::UnreadableLines, "unreadable", "unreadable line", "s", "", true},
};
inline constexpr std::size_t kFindingKindCount = sizeof kFindingKinds / sizeof kFindingKinds[0];

// How many findings of each kind.
struct FindingCounts {
    std::array<std::uint64_t, kFindingKindCount> of{};
    std::uint64_t files_with_unreadable_lines = 0;  // the files the unreadable lines are in

    std::uint64_t& operator[](Finding f) { return of[static_cast<std::size_t>(f)]; }
    std::uint64_t operator[](Finding f) const { return of[static_cast<std::size_t>(f)]; }
    bool any() const {
        for (const FindingKind& kind : kFindingKinds)
            if (kind.makes_exit_1 && (*this)[kind.finding] > 0) return true;
        return false;
    }
};

// The table lists each kind once, at its own place.
constexpr bool finding_table_in_order() {
    for (std::size_t i = 0; i < kFindingKindCount; ++i)
        if (static_cast<std::size_t>(kFindingKinds[i].finding) != i) return false;
    return true;
}
static_assert(finding_table_in_order(), "kFindingKinds: one row per Finding, in the enum's order");
