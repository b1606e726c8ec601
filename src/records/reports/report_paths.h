// The reports' paths checked against what the run reads, before anything is
// opened for writing: a report never takes the place of a log, nor of the
// other report. Files are compared by identity, so another spelling, a link
// or (on Windows) another letter case is caught as well.
#pragma once

#include <vector>

#include "command_line.h"
#include "stations/station_folders.h"

// Throws UsageError for both reports on one file, std::runtime_error for a
// report on a log, in a logs folder read as a log, or where it cannot be
// written.
void check_report_paths(const RecordsOptions& options, const std::vector<StationSource>& stations,
                        const std::vector<std::vector<LogFileEntry>>& files);
