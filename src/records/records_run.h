// One run of progtool-records: read every station's logs, write the reports.
#pragma once

#include <ostream>

#include "command_line.h"
#include "stations/station_folders.h"

// Exit codes: no findings, findings, and a run that could not be done.
inline constexpr int kExitClean = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

// The stations and their log files as listed when the run starts.
struct RecordsPlan {
    std::vector<StationSource> stations;
    std::vector<std::vector<LogFileEntry>> files;  // per station, in the order written
};

// Throws FolderError for a folder that cannot be read, UsageError for two
// stations of one name or one logs folder given twice, and what
// check_report_paths throws. Nothing is opened for writing.
RecordsPlan plan_records(const RecordsOptions& options);

// Reads the listed files (one that is gone by then is a finding), writes the
// reports, then the summary; the exit code. Throws std::runtime_error for a
// report or a summary that cannot be written (a report is whole or not written).
int run_plan(const RecordsPlan& plan, const RecordsOptions& options, std::ostream& out);

// Looks the options' serial numbers up: 0 when every one is found, 1 when
// one is not. Throws std::runtime_error for a --serial-file that cannot be read.
int run_lookup(const RecordsPlan& plan, const RecordsOptions& options, std::ostream& out);

int run_records(const RecordsOptions& options, std::ostream& out);
