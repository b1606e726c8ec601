// Turns the lines of one log file into adapter records and unreadable lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "reading/records_model.h"

struct ParseTarget {
    std::function<void(const AdapterRecord&)> record;
    std::function<void(std::uint32_t line, std::string reason)> unreadable;
};

// Reads the open file to its end, or to LIMIT bytes (its length when the
// run first looked at it); false on a read error (what was read before
// stays reported).
bool parse_log_file(std::FILE* file, std::uint32_t file_index, const ParseTarget& target,
                    std::uint64_t limit = ~std::uint64_t{0});
