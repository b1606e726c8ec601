// Whether a log file holds any of some serial numbers, told by its bytes
// alone: far faster than reading its records, so that a lookup reads only
// the few files that hold them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class SerialScan {
public:
    explicit SerialScan(const std::vector<std::string>& serials);

    // True at the first "SN: " line that holds one (the file is left part
    // read); false at the end of the file or on a read error.
    bool found_in(std::FILE* file);

private:
    using Searcher = std::boyer_moore_horspool_searcher<std::string::const_iterator>;
    bool any_in(const char* begin, const char* end) const;

    std::vector<std::string> needles_;  // "SN: ", the serial number, CR
    std::vector<Searcher> searchers_;
    std::size_t overlap_ = 0;           // kept from one block to the next: a needle may straddle them
    std::vector<char> block_;
};
