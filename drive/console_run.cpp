/*
 * Runs a program with stdout and stderr joined in one pipe, which a second thread empties while
 * the calling thread waits for the exit or the time limit. The reader appends to the result's text
 * without a lock, so that text is touched again only after the join. The finished flag separates a
 * program that ended by itself from one that was stopped or never started.
 */
#include "console_run.h"

#include <thread>

namespace e2e {

std::wstring quoted(const std::wstring& arg) { return L"\"" + arg + L"\""; }

ConsoleResult run_console(const std::wstring& exe, const std::wstring& args, DWORD timeout_ms,
                          const std::wstring& cwd) {
    ConsoleResult result;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return result;
    // Both ends were created inheritable, but the child needs only the write end.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring command = quoted(exe) + L" " + args;
    const BOOL started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
    // The child has its own copy. With this one still open, ReadFile would never see the pipe's
    // end and the join below would hang.
    CloseHandle(write_end);
    if (!started) {
        CloseHandle(read_end);
        result.out = "cannot start the program: error " + std::to_string(GetLastError());
        return result;
    }
    // Read while it runs, so that a full pipe cannot stop it.
    std::thread reader([&] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) result.out.append(buffer, got);
    });
    result.finished = WaitForSingleObject(pi.hProcess, timeout_ms) == WAIT_OBJECT_0;
    if (!result.finished) TerminateProcess(pi.hProcess, 99);
    reader.join();
    GetExitCodeProcess(pi.hProcess, &result.exit_code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(read_end);
    // The console's CR LF line ends, as LF: tests compare lines.
    std::string lines;
    // A CR goes only when an LF follows it: "a\r\nb\r" becomes "a\nb\r".
    for (std::size_t i = 0; i < result.out.size(); ++i)
        if (!(result.out[i] == '\r' && i + 1 < result.out.size() && result.out[i + 1] == '\n')) lines += result.out[i];
    result.out = lines;
    return result;
}

}  // namespace e2e
