// Runs a console program to its end and keeps what it wrote to stdout.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

struct ConsoleResult {
    DWORD exit_code = 0;
    std::string out;  // stdout and stderr, line ends as LF
    bool finished = false;
};

// exe: full path; args: the command line after the program's name; cwd: the
// program's current folder (empty: this one's).
ConsoleResult run_console(const std::wstring& exe, const std::wstring& args, DWORD timeout_ms = 60000,
                          const std::wstring& cwd = {});

// Quotes one argument for the command line.
std::wstring quoted(const std::wstring& arg);

}  // namespace e2e
