// Texts that the terminal summary, the CSV and the HTML report share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform.h"
#include "book/record_book.h"

// "yyyy-mm-dd hh:nn:ss"
std::string shown_time(const platform::LocalTime& time);
void append_shown_time(std::string& out, const platform::LocalTime& time);
// Its 19 bytes at TO, where each field has its width (a year of four digits);
// false, and nothing written, where shown_time gives printf's longer text.
inline constexpr std::size_t kShownTimeBytes = 19;
bool put_shown_time(char* to, const platform::LocalTime& time);
// When the adapter was programmed, read back from the seconds count of its
// new serial number (local time).
std::string programmed_at(std::uint32_t count);
std::string serial_text(std::uint32_t count);
// "INIT time of the file", or empty when its name is no stamp.
std::string init_time_text(const LogFileInfo& file);

// "1 adapter", "2 adapters": the noun's plural is the singular and PLURAL_END.
std::string counted(std::uint64_t n, const std::string& noun, const char* plural_end = "s");
// The first thing said: "clean: no findings", or how many of which kind.
// "2 serial numbers given more than once", "3 unreadable lines in 1 file".
std::string finding_words(const FindingCounts& counts, const FindingKind& kind);
std::string findings_headline(const FindingCounts& counts);
// The findings' headline, and the stations whose logs folder holds no log
// file: "clean: no findings; 1 station without log files: B".
std::string record_headline(const RecordBook& book);
// "line 5", "lines 5-104 (100 lines)", or "" for the file as a whole.
std::string lines_text(const UnreadableLine& line);
// "5", "5-104 (100 lines)".
std::string line_numbers_text(const UnreadableLine& line);
std::string unreadable_text(const RecordBook& book, const UnreadableLine& line);
// The old serial number of the adapter that got the use's number.
std::string old_serial_text(const RecordBook& book, const SerialUse& use);
// Where a new serial number was written: "FILE line N".
std::string use_place(const RecordBook& book, const SerialUse& use);
// Where a run began: "FILE line N" of its "Old SN".
std::string run_place(const RecordBook& book, const RunPlace& run);
const std::string& station_of(const RecordBook& book, std::uint32_t file);
// "9 adapter(s) programmed, 11 run(s) with a new SN (2 programmed again)".
std::string adapters_and_runs(std::uint64_t runs, std::uint64_t programmed_again);
// Where the logs cannot tell every run's source, the counts' bounds: "the
// logs cannot tell for 3 run(s): 7 to 9 adapter(s) programmed, 2 to 4
// programmed again, 1 to 2 written, not verified"; empty where they tell.
std::string bounds_text(const AdapterAccount& account, std::uint64_t runs);
// The CSV's and the HTML's word for how a run ended.
const char* outcome_text(RunOutcome outcome);
// "station A, FILE": where a log file is, as the summary and the lookup name it.
using FilePlace = std::function<std::string(std::uint32_t file)>;
FilePlace book_file_place(const RecordBook& book);
// What the logs cannot tell about a run's old serial number, said in these
// words wherever it shows (terminal, page, CSV, lookup): "VEK712A1180 went to
// 2 adapters (station S1, FILE line 3; station S2, FILE line 3); one of them,
// which the logs cannot tell, got VEK71A42380 at station S2, FILE line 7",
// "VEK712A1182 likely written by one of 2 failed runs, the logs cannot tell
// which (…), read as the old SN at …", or "X came from one of 3 runs, …".
std::string doubt_text(const ReadLink& link, const FilePlace& where);
// "inside the station's logs' time span" or "outside ...".
const char* span_text(const UnknownOldSerial& unknown);
