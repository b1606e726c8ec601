// The summary on the terminal: totals per station, then every finding.
#pragma once

#include <ostream>

#include "record_book.h"

void write_terminal_summary(const RecordBook& book, std::ostream& out);
