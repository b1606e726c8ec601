// The report as one HTML file. First what the engineer looks for: clean, or
// how many findings of which kind, then every finding as a table with
// station, file, line, old and new serial number; then the totals per
// station with its folder, and the chart of adapters per hour. No scripts,
// no network.
#pragma once

#include <ostream>

#include "book/record_book.h"

void write_html_report(const RecordBook& book, std::ostream& out);
