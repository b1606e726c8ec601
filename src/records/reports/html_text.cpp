/*
 * Makes plain text fit to stand in HTML and wraps it in table cells.
 */
#include "reports/html_text.h"

// Both quote characters are replaced as well, because callers also put the result inside
// attributes, such as the chart's data-station.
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

std::string cell(const std::string& text) { return "<td>" + html_escape(text) + "</td>"; }

std::string number_cell(std::uint64_t n) { return "<td class=\"n\">" + std::to_string(n) + "</td>"; }
