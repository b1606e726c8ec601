/*
 * Writes the report as a single HTML page with its style and an SVG chart inline. The page is
 * streamed from top to bottom: totals per station, the chart with its hour table, then the
 * findings. The record book is only read, and must be finished first, since the duplicates are
 * found by walking its sorted list. Text from the logs and station names pass through the escaping
 * function on their way into the page.
 */
#include "html_report.h"

#include <algorithm>
#include <string>

#include "report_texts.h"

namespace {

// Used in turn by station number, in the legend and the bars alike, so a station keeps its color;
// the eleventh station gets the first color again.
const char* const kColors[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr std::size_t kColorCount = sizeof kColors / sizeof kColors[0];
// Beyond this many hours the chart alone shows them; a table would be a year long.
constexpr std::size_t kHourTableLimit = 200;

// Multiplying undoes the division by 3600 that made the hour, which gives the second the hour
// starts at. The first 13 characters of the time text must therefore reach just to the end of the
// hour.
std::string hour_text(std::int64_t hour) {
    return programmed_at(static_cast<std::uint32_t>(hour * 3600)).substr(0, 13) + ":00";
}

// Escapes its text, so callers pass it plain; text already escaped would show its entities on the
// page.
std::string cell(const std::string& text) { return "<td>" + html_escape(text) + "</td>"; }

std::string file_link_text(const RecordBook& book, std::uint32_t file) { return book.files()[file].shown_path; }

void write_style(std::ostream& out) {
    out << "<style>body{font-family:sans-serif;margin:1.5em;color:#222}"
           "table{border-collapse:collapse;margin:.5em 0 1.5em}"
           "th,td{border:1px solid #bbb;padding:2px 8px;text-align:left}th{background:#eee}"
           "td.n{text-align:right}.ok{color:#2a7a2a}.bad{color:#b00020}"
           ".legend span{display:inline-block;width:12px;height:12px;margin:0 4px 0 14px}</style>\n";
}

void write_totals(const RecordBook& book, std::ostream& out) {
    out << "<h2>Stations</h2>\n<table id=\"stations\"><tr><th>station</th><th>adapters programmed</th>"
           "<th>runs without a new SN</th><th>log files</th></tr>\n";
    for (const StationTotals& s : book.stations())
        out << "<tr>" << cell(s.name) << "<td class=\"n\">" << s.programmed << "</td><td class=\"n\">"
            << s.without_new << "</td><td class=\"n\">" << s.files << "</td></tr>\n";
    out << "</table>\n";
}

void write_chart(const RecordBook& book, std::ostream& out) {
    const auto& hours = book.per_hour();
    const std::size_t stations = book.stations().size();
    out << "<h2>Adapters per hour</h2>\n";
    // Without this return the division of the 900 pixels by the number of hours below would be a
    // division by zero.
    if (hours.empty()) {
        out << "<p id=\"no-chart\">No adapter was programmed.</p>\n";
        return;
    }
    std::uint32_t peak = 1;
    for (const auto& [hour, counts] : hours) {
        // The stations' bars are stacked, so the scale follows the sum of an hour, not the largest
        // single station.
        std::uint32_t total = 0;
        for (std::uint32_t c : counts) total += c;
        peak = std::max(peak, total);
    }
    // Four grid steps of whole adapters, the top one at or above the peak.
    const std::uint32_t step = (peak + 3) / 4;
    peak = step * 4;
    const std::size_t n = hours.size();
    // The bars share about 900 pixels within limits: 10 hours get 40 each, 100 hours get 9, and
    // 1000 hours get 2, which makes the chart wider than 900.
    const int bar = static_cast<int>(std::clamp<std::size_t>(900 / n, 2, 40));
    const int left = 50, top = 10, plot_height = 240, bottom = 90;
    // The 70 pixels on the right leave room for the last slanted label, and the 90 below for the
    // length of the labels.
    const int width = left + static_cast<int>(n) * bar + 70;
    const int height = top + plot_height + bottom;
    // Keeps labels at least some 14 pixels apart: up to 64 hours each gets one, while 100 hours
    // give (1400 + 899) / 900 = 2, so every second one.
    const std::size_t label_every = std::max<std::size_t>(1, (n * 14 + 899) / 900);

    out << "<p class=\"legend\">";
    for (std::size_t s = 0; s < stations; ++s)
        out << "<span style=\"background:" << kColors[s % kColorCount] << "\"></span>"
            << html_escape(book.stations()[s].name);
    out << "</p>\n<svg id=\"per-hour-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
        << "\" height=\"" << height << "\" font-size=\"11\">\n";
    for (int g = 0; g <= 4; ++g) {
        // In SVG y grows downwards, so step 0 lies at 250, the foot of the bars, and step 4 at 10.
        const int y = top + plot_height - plot_height * g / 4;
        out << "<line x1=\"" << left << "\" x2=\"" << left + static_cast<int>(n) * bar << "\" y1=\"" << y << "\" y2=\"" << y
            << "\" stroke=\"#ddd\"/><text x=\"" << left - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
            << step * static_cast<std::uint32_t>(g) << "</text>\n";
    }
    // The column number, not the hour itself, sets the place: hours in which nothing was
    // programmed are not in the map and leave no gap.
    std::size_t i = 0;
    for (const auto& [hour, counts] : hours) {
        const int x = left + static_cast<int>(i) * bar;
        // Starts at the foot of the chart and moves up by each bar's height, so the next station's
        // bar stands on the one before.
        int y = top + plot_height;
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] == 0) continue;
            // With a peak of 12, 3 adapters are 60 pixels high. One adapter at a peak of 1000
            // would round down to 0, so the minimum of 1 keeps it visible.
            const int h = std::max(1, static_cast<int>(static_cast<double>(counts[s]) * plot_height / peak));
            y -= h;
            // The name stands inside a quoted attribute here, which is why the escaping covers
            // quotes as well as angle brackets.
            out << "<rect class=\"bar\" data-station=\"" << html_escape(book.stations()[s].name)
                << "\" data-hour=\"" << hour_text(hour) << "\" data-count=\"" << counts[s] << "\" x=\"" << x
                << "\" y=\"" << y << "\" width=\"" << std::max(1, bar - 1) << "\" height=\"" << h
                << "\" fill=\"" << kColors[s % kColorCount] << "\"><title>" << html_escape(book.stations()[s].name)
                << ", " << hour_text(hour) << ": " << counts[s] << " adapter(s)</title></rect>\n";
        }
        if (i % label_every == 0) {
            const int lx = x + bar / 2, ly = top + plot_height + 8;
            out << "<text x=\"" << lx << "\" y=\"" << ly << "\" transform=\"rotate(60 " << lx << ' ' << ly
                << ")\">" << hour_text(hour) << "</text>\n";
        }
        ++i;
    }
    out << "</svg>\n";
    // Comes after the closing svg tag, so leaving early still gives a complete chart.
    if (n > kHourTableLimit) {
        out << "<p>" << n << " hours with production: too many for a table.</p>\n";
        return;
    }
    out << "<table id=\"per-hour\"><tr><th>hour</th>";
    for (const StationTotals& s : book.stations()) out << "<th>" << html_escape(s.name) << "</th>";
    out << "</tr>\n";
    for (const auto& [hour, counts] : hours) {
        out << "<tr>" << cell(hour_text(hour));
        // Goes by the number of stations rather than of counts, so each row has as many cells as
        // the header.
        for (std::size_t s = 0; s < stations; ++s)
            out << "<td class=\"n\">" << (s < counts.size() ? counts[s] : 0) << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
}

// Each heading appears with its number even when that is zero, while a table is written only when
// it has rows.
void write_findings(const RecordBook& book, std::ostream& out) {
    out << "<h2>Findings</h2>\n";
    if (!book.has_findings()) out << "<p class=\"ok\" id=\"no-findings\">No findings.</p>\n";

    out << "<h3>Serial numbers given more than once: " << book.duplicate_serials() << "</h3>\n";
    if (book.duplicate_serials() > 0) {
        out << "<table id=\"duplicates\"><tr><th>serial number</th><th>programmed at</th><th>station</th>"
               "<th>log file</th><th>line</th></tr>\n";
        // Each use gets its own row, so a number given three times fills three rows in reading
        // order, one below the other.
        book.for_each_duplicate([&](const SerialUse* uses, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                const LogFileInfo& f = book.files()[uses[i].file];
                out << "<tr>" << cell(serial_text(uses[i].count)) << cell(programmed_at(uses[i].count))
                    << cell(book.stations()[f.station].name) << cell(f.shown_path) << "<td class=\"n\">"
                    << uses[i].line << "</td></tr>\n";
            }
        });
        out << "</table>\n";
    }

    out << "<h3>Clock set back: " << book.set_backs().size() << "</h3>\n";
    if (!book.set_backs().empty()) {
        out << "<table id=\"set-backs\"><tr><th>station</th><th>serial number</th><th>programmed at</th>"
               "<th>at</th><th>follows</th><th>programmed at</th><th>at</th></tr>\n";
        // "earlier" is the use with the lower count, though it was read after "previous". Both
        // belong to one station, as set-backs are looked for per station, so either would give its
        // name.
        for (const ClockSetBack& s : book.set_backs())
            out << "<tr>" << cell(book.stations()[book.files()[s.earlier.file].station].name)
                << cell(serial_text(s.earlier.count)) << cell(programmed_at(s.earlier.count))
                << cell(file_link_text(book, s.earlier.file) + " line " + std::to_string(s.earlier.line))
                << cell(serial_text(s.previous.count)) << cell(programmed_at(s.previous.count))
                << cell(file_link_text(book, s.previous.file) + " line " + std::to_string(s.previous.line))
                << "</tr>\n";
        out << "</table>\n";
    }

    out << "<h3>Unreadable lines: " << book.unreadable().size() + book.unlisted_unreadable() << "</h3>\n";
    if (!book.unreadable().empty()) {
        out << "<table id=\"unreadable\"><tr><th>log file</th><th>line</th><th>why</th></tr>\n";
        for (const UnreadableLine& u : book.unreadable())
            out << "<tr>" << cell(book.files()[u.file].shown_path)
                << "<td class=\"n\">" << (u.line > 0 ? std::to_string(u.line) : "whole file") << "</td>"
                << cell(u.reason) << "</tr>\n";
        out << "</table>\n";
    }
    if (book.unlisted_unreadable() > 0)
        out << "<p class=\"bad\">" << book.unlisted_unreadable() << " more unreadable line(s) not listed (more than "
            << kUnreadableListedPerFile << " in one file).</p>\n";
}

}  // namespace

// Goes through the text once, so the "&" of an entity just written is not escaped again: a<b&c
// becomes a&lt;b&amp;c. Other bytes are copied as they are, which leaves UTF-8 letters whole.
std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The parts write straight to the stream and rely on this order: the style must come before the
// head is closed, and the sections inside the body.
void write_html_report(const RecordBook& book, std::ostream& out) {
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Production record</title>\n";
    write_style(out);
    out << "</head><body>\n<h1>Production record</h1>\n";
    write_totals(book, out);
    write_chart(book, out);
    write_findings(book, out);
    out << "</body></html>\n";
}
