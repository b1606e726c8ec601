// The report as one HTML file: totals, a chart of adapters per hour per
// station (inline SVG) and the findings as tables. No scripts, no network.
#pragma once

#include <ostream>

#include "record_book.h"

void write_html_report(const RecordBook& book, std::ostream& out);

std::string html_escape(const std::string& text);
