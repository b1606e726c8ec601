/*
 * Draws the adapters per hour as stacked SVG bars, with the legend before them and the table
 * after. write_hour_chart scales the book's map of hours to its peak hour and places each hour by
 * the slots that hour_slots works out. A station's index picks its fill, in the legend and the
 * bars alike, so both must count the stations in the book's order. The spacing and the drawing of
 * a break rest on the same limit, kGapToScaleHours: the dashed line goes into the room that
 * hour_slots left free.
 */
#include "reports/html_chart.h"

#include <algorithm>
#include <string>
#include <vector>

#include "reports/html_text.h"
#include "reports/report_texts.h"

namespace {

const char* const kColors[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr std::size_t kColorCount = sizeof kColors / sizeof kColors[0];
// Drawn over the colour from the second round of colours on, so that no two
// stations look alike: white stripes one way or the other, bars, dots.
const char* const kPatternMarks[] = {
    "<path d=\"M-1,1 l2,-2 M0,8 l8,-8 M7,9 l2,-2\" stroke=\"#fff\" stroke-width=\"2\"/>",
    "<path d=\"M-1,7 l2,2 M0,0 l8,8 M7,-1 l2,2\" stroke=\"#fff\" stroke-width=\"2\"/>",
    "<path d=\"M0,4 h8\" stroke=\"#fff\" stroke-width=\"2\"/>",
    "<circle cx=\"4\" cy=\"4\" r=\"1.6\" fill=\"#fff\"/>"};
constexpr std::size_t kPatternCount = sizeof kPatternMarks / sizeof kPatternMarks[0];
// Beyond this many hours the chart alone shows them; a table would be a year long.
constexpr std::size_t kHourTableLimit = 200;
// A stop up to this long is drawn to scale; a longer one is a break of
// kBreakSlots hours' width, marked with its length.
constexpr std::int64_t kGapToScaleHours = 8;
constexpr std::int64_t kBreakSlots = 2;

// Hours become the seconds that programmed_at takes; they must fit 32 bits, so 1193046 is the last
// hour that can be shown. The cut at 13 characters counts on the text holding the date and the
// hour there.
std::string hour_text(std::int64_t hour) {
    return programmed_at(static_cast<std::uint32_t>(hour * 3600)).substr(0, 13) + ":00";
}

// 5 gives "5 h", 48 gives "2 d" and 50 gives "2 d 2 h"; a rest of zero is dropped only when there
// are whole days.
std::string duration_text(std::int64_t hours) {
    const std::int64_t days = hours / 24, rest = hours % 24;
    if (days == 0) return std::to_string(rest) + " h";
    return std::to_string(days) + " d" + (rest ? " " + std::to_string(rest) + " h" : "");
}

// The first ten stations get a plain colour, later ones a reference to a pattern; its id must be
// spelled as write_patterns spells it, or the bar has no fill to find.
std::string station_fill(std::size_t s) {
    if (s < kColorCount) return kColors[s];
    return "url(#station-" + std::to_string(s) + ")";
}

// Index 23, for example, gets colour 3 (23 % 10) under mark 1 (23 / 10 - 1). The minus one is
// there because the first round of colours has no pattern.
void write_patterns(std::size_t stations, std::ostream& out) {
    if (stations <= kColorCount) return;
    out << "<defs>";
    for (std::size_t s = kColorCount; s < stations; ++s)
        out << "<pattern id=\"station-" << s << "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">"
            << "<rect width=\"8\" height=\"8\" fill=\"" << kColors[s % kColorCount] << "\"/>"
            << kPatternMarks[(s / kColorCount - 1) % kPatternCount] << "</pattern>";
    out << "</defs>\n";
}

void write_legend(const RecordBook& book, std::ostream& out) {
    out << "<p class=\"legend\">";
    for (std::size_t s = 0; s < book.stations().size(); ++s)
        out << "<svg width=\"14\" height=\"14\"><rect class=\"swatch\" data-station=\""
            << html_escape(book.stations()[s].name) << "\" width=\"14\" height=\"14\" fill=\"" << station_fill(s)
            << "\"/></svg> " << html_escape(book.stations()[s].name) << " ";
    out << "</p>\n";
}

// Each hour with production at its place on the axis, in hour-widths from the first.
std::vector<std::int64_t> hour_slots(const std::map<std::int64_t, std::vector<std::uint32_t>>& hours) {
    std::vector<std::int64_t> slots;
    slots.reserve(hours.size());
    std::int64_t slot = 0, previous = 0;
    for (const auto& entry : hours) {
        // The first hour stays at slot 0, as there is no earlier one to measure a gap from.
        if (!slots.empty()) {
            // Hours 100, 101, 105 and 120 get the slots 0, 1, 5 and 8: the three empty hours keep
            // their width, the fourteen before 120 shrink to two slots.
            const std::int64_t gap = entry.first - previous - 1;
            slot += 1 + (gap > kGapToScaleHours ? kBreakSlots : gap);
        }
        slots.push_back(slot);
        previous = entry.first;
    }
    return slots;
}

void write_table(const RecordBook& book, std::ostream& out) {
    const auto& hours = book.per_hour();
    if (hours.size() > kHourTableLimit) {
        out << "<p>" << hours.size() << " hours with production: too many for a table.</p>\n";
        return;
    }
    const std::size_t stations = book.stations().size();
    out << "<table id=\"per-hour\"><tr><th>hour</th>";
    for (const StationTotals& s : book.stations()) out << "<th>" << html_escape(s.name) << "</th>";
    out << "</tr>\n";
    // Needs at least one hour; write_hour_chart returns before this call when there is none.
    // Starting from the first hour itself keeps a gap row from appearing above it.
    std::int64_t previous = hours.begin()->first;
    for (const auto& [hour, counts] : hours) {
        if (hour - previous > 1)
            out << "<tr class=\"gap\"><td colspan=\"" << stations + 1 << "\">no production for "
                << duration_text(hour - previous - 1) << "</td></tr>\n";
        previous = hour;
        out << "<tr><td>" << hour_text(hour) << "</td>";
        // An hour's counts may be shorter than the list of stations; the stations past its end get
        // 0, so each row keeps all its columns.
        for (std::size_t s = 0; s < stations; ++s)
            out << "<td class=\"n\">" << (s < counts.size() ? counts[s] : 0) << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
}

}  // namespace

void write_hour_chart(const RecordBook& book, std::ostream& out) {
    const auto& hours = book.per_hour();
    out << "<h2>Adapters per hour</h2>\n";
    if (hours.empty()) {
        out << "<p id=\"no-chart\">No adapter was programmed.</p>\n";
        return;
    }
    // Starting at 1 keeps the grid step and the divisor of the bar heights above zero.
    std::uint32_t peak = 1;
    for (const auto& entry : hours) {
        std::uint32_t total = 0;
        for (std::uint32_t c : entry.second) total += c;
        peak = std::max(peak, total);
    }
    // Four grid steps of whole adapters, the top one at or above the peak.
    const std::uint32_t step = (peak + 3) / 4;
    // A peak of 10 gives a step of 3 and a top line of 12. Bars are scaled to this rounded peak,
    // so they agree with the grid's numbers.
    peak = step * 4;
    const std::vector<std::int64_t> slots = hour_slots(hours);
    const std::int64_t slot_count = slots.back() + 1;
    // The chart aims at 900 pixels: 24 slots give bars 37 wide. Up to 22 slots the width stays at
    // 40, and beyond 450 slots it stays at 2, so the chart then grows wider than 900.
    const int bar = static_cast<int>(std::clamp<std::int64_t>(900 / slot_count, 2, 40));
    const int left = 50, top = 24, plot_height = 240, bottom = 90;
    const int plot_width = static_cast<int>(slot_count) * bar;
    const int width = left + plot_width + 70;
    const int height = top + plot_height + bottom;
    // Hour labels and the breaks' lengths at least this far apart.
    const int label_gap = 14, break_text_gap = 40;

    write_legend(book, out);
    out << "<svg id=\"per-hour-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\""
        << height << "\" font-size=\"11\">\n";
    write_patterns(book.stations().size(), out);
    for (int g = 0; g <= 4; ++g) {
        const int y = top + plot_height - plot_height * g / 4;
        out << "<line x1=\"" << left << "\" x2=\"" << left + plot_width << "\" y1=\"" << y << "\" y2=\"" << y
            << "\" stroke=\"#ddd\"/><text x=\"" << left - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
            << step * static_cast<std::uint32_t>(g) << "</text>\n";
    }
    std::size_t i = 0;
    std::int64_t previous_hour = 0;
    // Starting this far left of zero lets the first label and the first break text pass the
    // distance checks.
    int last_label_x = -label_gap, last_break_text_x = -break_text_gap;
    for (const auto& [hour, counts] : hours) {
        const int x = left + static_cast<int>(slots[i]) * bar;
        // Must be the same test as in hour_slots; otherwise a line would be drawn where no room
        // was left for it.
        const bool after_break = i > 0 && hour - previous_hour - 1 > kGapToScaleHours;
        if (after_break) {
            // The break takes the two slots that end at x, and this is the middle of the first.
            // With bars 10 wide and x at 200, the break runs from 180 to 200 and the line stands
            // at 185.
            const int mid = x - bar - bar / 2;
            const std::string stop = duration_text(hour - previous_hour - 1);
            out << "<g class=\"break\" data-hours=\"" << hour - previous_hour - 1 << "\"><title>no production for "
                << stop << "</title><line x1=\"" << mid << "\" x2=\"" << mid << "\" y1=\"" << top - 4
                << "\" y2=\"" << top + plot_height << "\" stroke=\"#888\" stroke-dasharray=\"4 3\"/>";
            // Where breaks are close together the text is left out, but the line's title still
            // tells the length.
            if (mid - last_break_text_x >= break_text_gap) {
                out << "<text x=\"" << mid << "\" y=\"" << top - 8 << "\" text-anchor=\"middle\" fill=\"#555\">" << stop
                    << "</text>";
                last_break_text_x = mid;
            }
            out << "</g>\n";
        }
        int y = top + plot_height;
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] == 0) continue;
            // A count of 3 with the peak at 12 is 60 pixels high. A count too small for one pixel
            // still gets one, so that it can be seen, and the double keeps the product from
            // overflowing 32 bits.
            const int h = std::max(1, static_cast<int>(static_cast<double>(counts[s]) * plot_height / peak));
            // SVG counts y downwards and places a rectangle by its top edge, so y moves up first;
            // the next station's bar then stands on this one.
            y -= h;
            // Indexes the stations by position, so an hour must not have more counts than the book
            // has stations.
            const std::string name = html_escape(book.stations()[s].name);
            out << "<rect class=\"bar\" data-station=\"" << name << "\" data-hour=\"" << hour_text(hour)
                << "\" data-count=\"" << counts[s] << "\" x=\"" << x << "\" y=\"" << y << "\" width=\""
                << std::max(1, bar - 1) << "\" height=\"" << h << "\" fill=\"" << station_fill(s) << "\"><title>"
                << name << ", " << hour_text(hour) << ": " << counts[s] << " adapter(s)</title></rect>\n";
        }
        // With bars 5 wide and no gaps, every third hour gets a label, as 15 is the first distance
        // to reach 14.
        if (x - last_label_x >= label_gap) {
            const int lx = x + bar / 2, ly = top + plot_height + 8;
            out << "<text x=\"" << lx << "\" y=\"" << ly << "\" transform=\"rotate(60 " << lx << ' ' << ly << ")\">"
                << hour_text(hour) << "</text>\n";
            last_label_x = x;
        }
        previous_hour = hour;
        ++i;
    }
    out << "</svg>\n";
    write_table(book, out);
}
