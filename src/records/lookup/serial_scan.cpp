/*
 * Searches raw file bytes for any of several serial numbers, each standing between "SN: " and a
 * CR, in any ASCII letter case. The constructor builds a jump table and an index of needle starts.
 * found_in then feeds blocks to any_in, which jumps ahead until a byte pair may end a needle's
 * start and only then compares in full. The tail of each block is carried into the next, so a
 * match across the border is still met.
 */
#include "lookup/serial_scan.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

constexpr std::size_t kScanBlockBytes = 1 << 20;
constexpr std::size_t kBytePairs = std::size_t{256} * 256;
// What the station writes before a serial number: the end of "Old SN: " and "New SN: ".
constexpr std::string_view kBefore = "SN: ";

std::size_t pair_of(const char* at) {
    return static_cast<unsigned char>(at[0]) * 256u + static_cast<unsigned char>(at[1]);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_folded(const char* text, const std::string& folded) {
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (upper(text[i]) != folded[i]) return false;
    return true;
}

}  // namespace

SerialScan::SerialScan(const std::vector<std::string>& serials) : shift_(kBytePairs) {
    window_ = std::numeric_limits<std::size_t>::max();
    // Matched in any letter case: a number typed from a label or read by a scanner.
    for (const std::string& serial : serials) {
        needles_.push_back(serial + "\r");
        for (char& c : needles_.back()) c = upper(c);
        window_ = std::min(window_, needles_.back().size());
        overlap_ = std::max(overlap_, kBefore.size() + needles_.back().size());
    }
    // A shift fits a byte: longer windows only cost a longer jump.
    window_ = std::min<std::size_t>(window_, 200);
    // A pair found in no needle's start lets the next window begin at the pair's second byte,
    // hence window_ - 1.
    std::fill(shift_.begin(), shift_.end(), static_cast<std::uint8_t>(window_ - 1));
    // Done only once needles_ is complete: its growth could move short strings and leave these
    // views dangling.
    for (std::size_t n = 0; n < needles_.size(); ++n)
        by_start_[std::string_view(needles_[n]).substr(0, window_)].push_back(n);
    for (const std::string& needle : needles_)
        for (std::size_t j = 0; j + 2 <= window_; ++j)
            for (const char first : {needle[j], lower(needle[j])})
                for (const char second : {needle[j + 1], lower(needle[j + 1])}) {
                    const char pair[2] = {first, second};
                    std::uint8_t& shift = shift_[pair_of(pair)];
                    // The smallest distance wins, so no needle is jumped over: for AB12 and its CR
                    // window_ is 5, the pair AB gives 3 and the pair of 2 and CR gives 0.
                    shift = std::min(shift, static_cast<std::uint8_t>(window_ - 2 - j));
                }
    block_.resize(kScanBlockBytes + overlap_);
}

bool SerialScan::any_in(const char* text, std::size_t size) const {
    // With window_ at 2 or more, end - 1 below stays within the text.
    if (size < window_ || window_ < 2) return false;
    for (std::size_t end = window_ - 1; end < size;) {
        const std::uint8_t shift = shift_[pair_of(&text[end - 1])];
        if (shift > 0) {
            end += shift;
            continue;
        }
        const std::size_t start = end + 1 - window_;
        if (start >= kBefore.size() &&
            std::memcmp(text + start - kBefore.size(), kBefore.data(), kBefore.size()) == 0) {
            char window[200];
            for (std::size_t i = 0; i < window_; ++i) window[i] = upper(text[start + i]);
            const auto alike = by_start_.find(std::string_view(window, window_));
            if (alike != by_start_.end())
                for (const std::size_t n : alike->second) {
                    const std::string& needle = needles_[n];
                    // A needle longer than the window may run past this block; the bytes found_in
                    // keeps bring it back whole in the next.
                    if (start + needle.size() <= size && same_folded(text + start, needle)) return true;
                }
        }
        ++end;
    }
    return false;
}

bool SerialScan::found_in(std::FILE* file) {
    std::size_t kept = 0;
    for (;;) {
        const std::size_t got = std::fread(block_.data() + kept, 1, kScanBlockBytes, file);
        const std::size_t size = kept + got;
        if (any_in(block_.data(), size)) return true;
        if (got == 0) return false;
        kept = std::min(size, overlap_);
        // The kept bytes go to the front and the next read lands behind them, which is why block_
        // is overlap_ larger than one read.
        std::memmove(block_.data(), block_.data() + size - kept, kept);
    }
}
