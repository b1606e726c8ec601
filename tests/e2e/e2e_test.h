// Shared by the end-to-end test files.
#pragma once

#include "station.h"
#include "station_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Starts the station and stops the test if its window did not come up.
#define ASSERT_STARTED(station) ASSERT_TRUE((station).ok()) << (station).failure()

namespace e2e {

using station_texts::kInitialLines;

// One adapter at a location, and nothing else.
inline std::string one_device(unsigned location, const std::string& more = {}) {
    return "device loc=" + std::to_string(location) + (more.empty() ? "" : " " + more) + "\n";
}

// The message list after the initial lines.
inline std::vector<std::string> added_lines(const std::vector<std::string>& lines) {
    if (lines.size() <= kInitialLines.size()) return {};
    return std::vector<std::string>(lines.begin() + kInitialLines.size(), lines.end());
}

inline std::string show(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  [" + l + "]";
    return out;
}

}  // namespace e2e

namespace e2e {

// The standard error dialog's text for an error message.
inline std::string error_dialog_text(const std::string& message) {
    return message + "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Cancel to kill the program.";
}

// Seconds from 1970-01-01 00:00:00 of the same clock, for a SYSTEMTIME read
// from the local clock (GetLocalTime) or from UTC (GetSystemTime).
inline long long seconds_count(const SYSTEMTIME& t) {
    FILETIME ft;
    SystemTimeToFileTime(&t, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    return static_cast<long long>(u.QuadPart / 10000000ULL) - 11644473600LL;
}
inline long long local_seconds() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return seconds_count(t);
}
inline long long utc_seconds() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return seconds_count(t);
}

// "VEK" + 8 upper-case hex digits -> the 32 bits, or -1 if the text is not one.
inline long long serial_value(const std::string& sn) {
    if (sn.size() != 11 || sn.compare(0, 3, "VEK") != 0) return -1;
    long long v = 0;
    for (size_t i = 3; i < 11; ++i) {
        char c = sn[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Trace lines of one call, in order.
inline std::vector<std::string> trace_lines_of(const Station& st, const std::string& call) {
    std::vector<std::string> out;
    for (const auto& l : st.trace())
        if (l.compare(0, call.size() + 1, call + " ") == 0) out.push_back(l);
    return out;
}

// Value of `name=` in a trace line (up to the next blank; a quoted text with
// its quotes).
inline std::string trace_field(const std::string& line, const std::string& name) {
    size_t p = line.find(" " + name + "=");
    if (p == std::string::npos) return {};
    p += name.size() + 2;
    if (p < line.size() && line[p] == '"') {
        size_t e = p + 1;
        while (e < line.size() && line[e] != '"') e += line[e] == '\\' ? 2 : 1;
        return line.substr(p, e + 1 - p);
    }
    return line.substr(p, line.find(' ', p) - p);
}

// Whether another process may open the file with this access (the station
// lets others only read the log it holds).
inline DWORD open_error(const fs::path& p, DWORD access = GENERIC_WRITE) {
    HANDLE h = CreateFileW(p.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(h);
    return 0;
}

}  // namespace e2e
