// Whether a log file holds any of some serial numbers, told by its bytes
// alone: far faster than reading its records, so that a lookup reads only
// the few files that hold them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SerialScan {
public:
    explicit SerialScan(const std::vector<std::string>& serials);
    // by_start_ views the needles' own bytes.
    SerialScan(const SerialScan&) = delete;
    SerialScan& operator=(const SerialScan&) = delete;

    // True at the first "SN: " line that holds one (the file is left part
    // read); false at the end of the file or on a read error.
    bool found_in(std::FILE* file);

private:
    bool any_in(const char* text, std::size_t size) const;

    // Each serial number and the CR after it; "SN: " before it is checked on a hit.
    std::vector<std::string> needles_;
    // The needles by their first window_ bytes: a place where the jumps stop
    // is compared with the few needles that start so, not with all of them
    // (a returned batch may ask for thousands).
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_start_;
    // The search looks at windows of the shortest needle's length and jumps
    // by how far the window's last two bytes are from the end of any needle's
    // start (a multi-pattern Horspool over byte pairs): past most bytes of a
    // log it looks at one pair in eight or more.
    std::size_t window_ = 0;
    std::vector<std::uint8_t> shift_;  // by byte pair
    std::size_t overlap_ = 0;          // kept from one block to the next: a needle may straddle them
    std::vector<char> block_;
};
