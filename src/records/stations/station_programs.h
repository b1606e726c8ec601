// The station programs whose files one logs folder holds. Two programs
// started from one folder (two ports, two location IDs) interleave their
// INIT files there; the location ID of each file's first line tells them
// apart. Where files of different location IDs overlap in time, each
// location is a station of its own, "NAME (location 289)"; a program that
// moved to another port (files of one location, then of another, never at
// the same time) stays one station. A file whose first line gives no
// location ID belongs with the file before it by name (the first file: with
// the one after it). Each station's files are then put in the order written.
#pragma once

#include <vector>

#include "stations/station_folders.h"

struct StationProgram {
    StationSource station;
    std::vector<LogFileEntry> files;  // in the order written
};

// FILES as list_log_files gave them (in the order of names), each looked at
// once here (first_look): every later reading stops where this one saw the end.
std::vector<StationProgram> station_programs(const StationSource& station, std::vector<LogFileEntry> files);
