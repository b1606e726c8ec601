#include "reading/file_content.h"

#include <algorithm>

namespace {

// Enough to judge; a log's first lines fit many times.
constexpr std::size_t kJudgedBytes = 4096;

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<std::string> not_a_station_log(std::string_view head) {
    head = head.substr(0, kJudgedBytes);
    if (starts_with(head, "\xFF\xFE") || starts_with(head, "\xFE\xFF")) return "not a station log: UTF-16 text";
    // The station writes no control byte but CR and LF (the rest are escaped).
    std::size_t zeros[2] = {0, 0};
    std::size_t controls = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const auto b = static_cast<unsigned char>(head[i]);
        if (b == 0) ++zeros[i % 2];
        if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7F) ++controls;
    }
    if (controls == 0) return std::nullopt;
    // Latin text in UTF-16: every other byte is zero, the others hardly ever.
    const std::size_t half = head.size() / 2;
    const std::size_t most = std::max(zeros[0], zeros[1]), least = std::min(zeros[0], zeros[1]);
    if (half > 0 && most * 10 >= half * 9 && least * 10 < half) return "not a station log: UTF-16 text";
    // A log cut by a crash may end in a few zeros; binary data is full of them.
    if (zeros[0] + zeros[1] > 0 && controls * 20 >= head.size()) return "not a station log: binary data";
    return std::nullopt;
}
