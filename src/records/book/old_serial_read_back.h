// The old serial numbers of the records that findings name, read again from
// their log files once the findings are known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "book/record_book.h"
#include "reading/line_reader.h"

// Opens the book's file of that number again and sets how far it is read
// (as far as the run's first reading went); null when it cannot be opened.
using OpenLogOf = std::function<OpenLogFile(std::uint32_t file, std::uint64_t& limit)>;

// Each file that holds such a record is read once more, in order; a file that
// cannot be opened now leaves its old serial numbers unknown.
void read_back_old_serials(RecordBook& book, const OpenLogOf& open_log);
