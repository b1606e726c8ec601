// The chart of adapters per hour per station (inline SVG, stacked bars on a
// time axis: hours without production are gaps, and a long stop is a marked
// break) and, for a short span, a table of the same numbers.
#pragma once

#include <ostream>

#include "book/record_book.h"

void write_hour_chart(const RecordBook& book, std::ostream& out);
