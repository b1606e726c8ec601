/*
 * Looks for the constructor's needles in a file block by block, and carries the tail of each block
 * to the front of the next, so that a needle cut by the edge is still found whole.
 */
#include "serial_scan.h"

#include <algorithm>
#include <cstring>

#include "log_format.h"

namespace {

constexpr std::size_t kScanBlockBytes = 1 << 20;

}  // namespace

SerialScan::SerialScan(const std::vector<std::string>& serials) {
    for (const std::string& serial : serials) {
        // The end of "Old SN: " or "New SN: ", so that FT1 is not found in FT12.
        needles_.push_back(std::string(kOldSerialText.substr(kOldSerialText.size() - 4)) + serial + "\r");
        overlap_ = std::max(overlap_, needles_.back().size() - 1);
    }
    // Each searcher keeps iterators into its needle's characters, so the needles must all be in
    // place first: a later push_back could move them.
    for (const std::string& needle : needles_) searchers_.emplace_back(needle.begin(), needle.end());
    block_.resize(kScanBlockBytes + overlap_);
}

bool SerialScan::any_in(const char* begin, const char* end) const {
    for (const Searcher& searcher : searchers_)
        if (searcher(begin, end).first != end) return true;
    return false;
}

bool SerialScan::found_in(std::FILE* file) {
    std::size_t kept = 0;
    for (;;) {
        const std::size_t got = std::fread(block_.data() + kept, 1, kScanBlockBytes, file);
        const std::size_t size = kept + got;
        if (any_in(block_.data(), block_.data() + size)) return true;
        if (got == 0) return false;
        kept = std::min(size, overlap_);
        std::memmove(block_.data(), block_.data() + size - kept, kept);
    }
}
