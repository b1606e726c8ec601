// The texts the station writes, as the tests expect them: the log's lines and
// the message list's blocks for INIT and Program. Written out here rather than
// taken from the station's code, so that a wrong text in the station shows.
// Shared by the native tests and the end-to-end suite: portable C++17 only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace expected_texts {

// ---- The log: one CR LF line per record ----------------------------------

inline const std::string kOldSn = "Old SN: ";
inline const std::string kNewSn = "New SN: ";
inline const std::string kLogLineEnd = "\r\n";

// A line's text, as a reader sees it once the line end is split off.
inline std::string log_started(const std::string& location) { return "Log started. Location ID:" + location; }
inline std::string old_sn(const std::string& serial) { return kOldSn + serial; }
inline std::string new_sn(const std::string& serial) { return kNewSn + serial; }

// The same lines as the file holds them.
inline std::string log_line(const std::string& text) { return text + kLogLineEnd; }
inline std::string log_started_line(const std::string& location) { return log_line(log_started(location)); }
inline std::string old_sn_line(const std::string& serial) { return log_line(old_sn(serial)); }
inline std::string new_sn_line(const std::string& serial) { return log_line(new_sn(serial)); }

// An adapter programmed to the end: its old serial number, then its new one.
inline std::string record(const std::string& old_serial, const std::string& new_serial) {
    return old_sn_line(old_serial) + new_sn_line(new_serial);
}

// A log of exactly `size` bytes: `start`, then whole "Old SN" lines, as runs
// that never got their new serial number leave them; `lines` counts every
// line, those of `start` too. The lines are 100 bytes ("Old SN: ", 90 'x',
// CR LF) while at least 200 bytes are left; the last one takes what is left
// then, 100 to 199 bytes (its 'y' run is that less the 10 bytes of "Old SN: "
// and CR LF). `size` must leave room for one line after `start`.
struct FilledLog {
    std::string bytes;
    int lines = 0;
};
inline FilledLog filled_log(const std::string& start, std::size_t size) {
    constexpr std::size_t kLine = 100, kFrame = 10;  // "Old SN: " and CR LF
    FilledLog log{start, 0};
    for (char c : start) log.lines += c == '\n';
    for (; size - log.bytes.size() >= 2 * kLine; ++log.lines) log.bytes += old_sn_line(std::string(kLine - kFrame, 'x'));
    log.bytes += old_sn_line(std::string(size - log.bytes.size() - kFrame, 'y'));
    ++log.lines;
    return log;
}

// ---- The message list ------------------------------------------------------

// INIT: the port it found (the location as the list shows it, signed), or
// the block that says there is none.
inline std::string port_found(const std::string& shown_location) {
    return "Port found at location ID: " + shown_location;
}
inline const std::vector<std::string> kPortNotFound = {
    "", "FT-X device could not be found. Programming port could not be determined."};

// The report of a log line lost in whole or in part (0: written short).
inline std::string log_write_failed(std::int32_t code) { return "Log write failed: " + std::to_string(code); }

// The starts of a Program run's lines that carry a value.
inline const std::string kSerialShown = "SN: ";
inline const std::string kProgrammedOk = "Programming [ OK ]. SN: ";
inline const std::string kElapsed = "Elappsed time: ";

// What follows `prefix` in `line`; empty when the line does not start with it.
inline std::string text_after(const std::string& prefix, const std::string& line) {
    return line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : std::string();
}

// A Program run that ended well, with its new serial number and the seconds
// it took as the list shows them.
inline std::vector<std::string> good_run(const std::string& serial, const std::string& seconds = "2") {
    return {"", "Programming device ...", kSerialShown + serial, "Verifying ...", kProgrammedOk + serial,
            kElapsed + seconds};
}

// How far a run that stopped early got: the last of a good run's lines that
// it shows before the line it stops with.
enum class Reached { Start, Serial, Verifying };

inline std::vector<std::string> stopped_run(Reached reached, const std::string& serial, const std::string& last) {
    std::vector<std::string> lines = {"", "Programming device ..."};
    if (reached != Reached::Start) lines.push_back(kSerialShown + serial);
    if (reached == Reached::Verifying) lines.push_back("Verifying ...");
    lines.push_back(last);
    return lines;
}

// A good run whose log lines were lost: the report of the old serial number's
// line comes as the adapter is read, before its new number is shown; that of
// the new one's last.
inline std::vector<std::string> good_run_losing_lines(const std::string& serial, std::optional<std::int32_t> old_line,
                                                      std::optional<std::int32_t> new_line,
                                                      const std::string& seconds = "2") {
    std::vector<std::string> lines = good_run(serial, seconds);
    if (new_line) lines.push_back(log_write_failed(*new_line));
    if (old_line) lines.insert(lines.begin() + 2, log_write_failed(*old_line));
    return lines;
}

// Blocks one after the other.
inline std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

}  // namespace expected_texts
