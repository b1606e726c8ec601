/*
 * Adapts a pair of std::function callbacks to the templated log parser.
 */
#include "reading/log_file_parser.h"

bool parse_log_file(std::FILE* file, std::uint32_t file_index, const ParseTarget& target, std::uint64_t limit) {
    return parse_log_lines(file, file_index, target.record, target.unreadable, limit);
}
