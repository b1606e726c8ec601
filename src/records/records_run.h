// One run of progtool-records: read every station's logs, write the reports.
#pragma once

#include <ostream>

#include "command_line.h"

// Exit codes: no findings, findings, and a run that could not be done.
inline constexpr int kExitClean = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

// Throws FolderError for a folder that cannot be read, UsageError for two
// stations of one name, std::runtime_error for a report that cannot be written.
int run_records(const RecordsOptions& options, std::ostream& out);
