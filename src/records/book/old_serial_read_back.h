// The old serial numbers of the records that findings name, read again from
// their log files once the findings are known.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "book/record_book.h"

// The path of the book's file of that number.
using LogPathOf = std::function<const std::filesystem::path&(std::uint32_t file)>;

// Each file that holds such a record is read once more, in order; a file that
// cannot be opened now leaves its old serial numbers unknown.
void read_back_old_serials(RecordBook& book, const LogPathOf& path_of);
