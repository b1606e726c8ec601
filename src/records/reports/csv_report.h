// The CSV report: a row for every run of the logs read, in reading order.
#pragma once

#include <filesystem>
#include <vector>

#include "book/record_book.h"
#include "stations/station_folders.h"

// A run's row says whether a later run replaced its serial number, which
// only the last log can tell: the rows are written from a second reading of
// the logs, once the book is complete, each file to the length the first
// reading saw. A file put in its place or cut since holds other rows than
// the summary counted: a finding in BOOK, and its rows are left out.
// ENTRIES and PARSED by the book's file number (PARSED: read the first time).
// Throws std::runtime_error when the file cannot be written (it is then left
// as it was).
void write_csv_report(RecordBook& book, const std::vector<const LogFileEntry*>& entries,
                      const std::vector<char>& parsed, const std::filesystem::path& path);
