// The summary on the terminal. First what the engineer looks for: clean, or
// every finding with station, file, line, old and new serial number; then
// the totals per station, the folders read and the time of the report.
#pragma once

#include <ostream>

#include "book/record_book.h"

void write_terminal_summary(const RecordBook& book, std::ostream& out);
