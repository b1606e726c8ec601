#include "stations/written_order.h"

#include <algorithm>

namespace {

struct Era {
    std::vector<std::size_t> files;
    std::int64_t end = 0;  // of its last file's span
};

}  // namespace

std::vector<std::size_t> written_order(const std::vector<FileSpan>& spans) {
    std::vector<Era> eras;
    std::size_t previous = 0;  // the era of the file before by name
    for (std::size_t f = 0; f < spans.size(); ++f) {
        const FileSpan& span = spans[f];
        if (!span.init) {
            // No stamp: no time to judge by, so it goes on where the names put it.
            if (eras.empty()) eras.emplace_back();
            eras[previous].files.push_back(f);
            continue;
        }
        const std::int64_t init = *span.init;
        std::optional<std::size_t> on;
        for (std::size_t e = 0; e < eras.size(); ++e)
            if (eras[e].end <= init && (!on || eras[e].end >= eras[*on].end)) on = e;
        if (!on) {
            // The first file, or one that overlaps every era: the clock went back.
            on = eras.size();
            eras.emplace_back();
        }
        eras[*on].files.push_back(f);
        eras[*on].end = std::max(init, span.last.value_or(init));
        previous = *on;
    }
    std::vector<std::size_t> order;
    order.reserve(spans.size());
    for (const Era& era : eras) order.insert(order.end(), era.files.begin(), era.files.end());
    return order;
}
