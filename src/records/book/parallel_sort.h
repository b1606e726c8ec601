// Sorts in place on the machine's cores: the top levels of a quicksort
// split the range, and the parts are sorted side by side. COMPARE must be a
// strict order under which no two elements are equal, so the result is the
// one std::sort gives whatever the threads do. No memory beyond the range.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <thread>

#include "book/on_every_core.h"

namespace parallel_sort_detail {

// Below this a part is sorted on the thread that has it.
constexpr std::ptrdiff_t kSmallestSplit = std::ptrdiff_t{1} << 18;
// Below this a merge sort takes the part (a buffer of half of it): std::sort's
// own pivots (three elements) are led astray by sorted stretches one after
// another, the serial numbers of one station after another's, and it falls
// back to a heap sort. With no two elements equal, the order is the same.
constexpr std::ptrdiff_t kSmallestPart = std::ptrdiff_t{1} << 14;

template <typename It, typename Compare>
void sort_part(It first, It last, Compare compare, unsigned threads) {
    const auto n = std::distance(first, last);
    if (n < kSmallestPart) {
        std::stable_sort(first, last, compare);
        return;
    }
    // The median of samples spread over the range as the pivot (the range
    // may be sorted stretches one after another, where the first, middle and
    // last elements say little); it stays at the end meanwhile.
    constexpr std::ptrdiff_t kSamples = 63;
    for (std::ptrdiff_t i = 0; i < kSamples; ++i) std::iter_swap(first + i, first + i * (n / kSamples));
    std::nth_element(first, first + kSamples / 2, first + kSamples, compare);
    std::iter_swap(first + kSamples / 2, last - 1);
    const auto pivot = *(last - 1);
    It middle = std::partition(first, last - 1, [&](const auto& x) { return compare(x, pivot); });
    std::iter_swap(middle, last - 1);
    if (threads < 2 || n < kSmallestSplit) {
        sort_part(first, middle, compare, 1);
        sort_part(middle + 1, last, compare, 1);
        return;
    }
    std::thread left([=] { sort_part(first, middle, compare, threads / 2); });
    sort_part(middle + 1, last, compare, threads - threads / 2);
    left.join();
}

}  // namespace parallel_sort_detail

template <typename It, typename Compare>
void parallel_sort(It first, It last, Compare compare) {
    parallel_sort_detail::sort_part(first, last, compare, worker_threads());
}
