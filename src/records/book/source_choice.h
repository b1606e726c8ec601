// Where each run's old serial number came from, as far as the logs decide:
// every run that read a number of the station's form names the runs that
// could have written it, and only the choices that fit together are kept.
// Choices fit when a failed run wrote one number at most, an adapter's
// number is changed by one run at most (a verified run, or a failed run
// whose write another run read), no run of its station reads a number after
// the run that changed it, and no chain of writes runs in a circle. Where
// several whole readings fit, each run's answer is every source it has in
// some reading, and the counts are given with their bounds. The choices
// split into groups that share no writer; each group is read on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SourceCandidate {
    std::uint64_t key = 0;  // a "New SN" line, or a failed run's "Old SN" line
    bool failed = false;
};

struct SourceReader {
    std::uint64_t key = 0;  // its "Old SN" line
    std::uint32_t station = 0;
    std::uint32_t count = 0;   // the number it read
    bool verified = false;     // it gave a "New SN": it changed its adapter's number
    bool may_write = false;    // failed: others may have read its write
    std::uint32_t gave = 0;    // verified: the number it gave
    std::vector<SourceCandidate> candidates;  // the best first; empty: no log gives it
};

struct SourceAnswer {
    std::vector<std::size_t> possible;  // indexes into the reader's candidates, in their order
    int preferred = -1;                 // in the reading the report counts with; -1: none
    bool none_possible = false;         // in some reading no log gives it
    bool again = false;                 // in that reading: its adapter was verified before
};

struct CountRange {
    std::uint64_t lo = 0;
    std::uint64_t point = 0;
    std::uint64_t hi = 0;
    void add(std::uint64_t l, std::uint64_t p, std::uint64_t h) { lo += l, point += p, hi += h; }
};

struct SourceChoices {
    std::vector<SourceAnswer> answers;  // by reader
    CountRange programmed_again;        // verified readers whose adapter was verified before
    CountRange written;                 // failed runs whose write a run read
    std::uint64_t undecided = 0;        // readers with more than one answer
    std::uint64_t groups_too_large = 0; // read loosely: every candidate kept, bounds wide
};

// READERS in the order the preferred reading is built in (the best guess
// first); a candidate that is a failed run must be a reader too when it
// read a number of the station's form (its key then names both).
SourceChoices choose_sources(const std::vector<SourceReader>& readers);
