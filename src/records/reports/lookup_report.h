// What a lookup prints: each serial number asked for with every run that
// named it, and the chain of serial numbers its adapter carried.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "lookup/serial_lookup.h"

// True when every serial number asked for is in a log read.
bool write_lookup(const SerialLookup& lookup, const std::vector<std::string>& asked, std::ostream& out);
