// Starting and ending the program under test.
#include "ui_driver.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace ui {

namespace {

struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return _wcsicmp(a.c_str(), b.c_str()) < 0;
    }
};

}  // namespace

std::wstring build_environment(const std::vector<std::pair<std::wstring, std::wstring>>& overrides) {
    std::map<std::wstring, std::wstring, NoCaseLess> vars;
    std::vector<std::wstring> special;  // "=C:=C:\..." entries keep their place first
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            std::wstring entry(p);
            if (entry[0] == L'=') {
                special.push_back(entry);
                continue;
            }
            size_t eq = entry.find(L'=');
            if (eq == std::wstring::npos) continue;
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : overrides) {
        if (value.empty())
            vars.erase(name);
        else
            vars[name] = value;
    }
    std::wstring out;
    for (const auto& s : special) out += s + L'\0';
    for (const auto& [name, value] : vars) out += name + L'=' + value + L'\0';
    out += L'\0';
    return out;
}

Process::Process(const LaunchOptions& o) {
    std::wstring cmd = L"\"" + o.exe + L"\"";
    if (!o.args.empty()) cmd += L" " + o.args;
    std::wstring env = build_environment(o.env);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Wine's CreateProcess now and then fails with its internal error (1359)
    // before the program runs at all (once in about 1,200 starts of an hour's
    // fuzzing); that start is tried again, and said. Any other error, or the
    // internal one three times, is the caller's failure.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(o.exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                           env.data(), o.cwd.empty() ? nullptr : o.cwd.c_str(), &si, &pi))
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 3)
            throw std::runtime_error("CreateProcess failed for " + narrow(o.exe) + ": error " +
                                     std::to_string(error));
        std::fprintf(stderr, "ui: CreateProcess failed for %s with error %lu (internal); starting it again\n",
                     narrow(o.exe).c_str(), static_cast<unsigned long>(error));
        Sleep(200);
    }
    process_ = pi.hProcess;
    thread_ = pi.hThread;
    pid_ = pi.dwProcessId;
    tid_ = pi.dwThreadId;
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        kill();
        if (process_) CloseHandle(process_);
        if (thread_) CloseHandle(thread_);
        process_ = std::exchange(other.process_, nullptr);
        thread_ = std::exchange(other.thread_, nullptr);
        pid_ = std::exchange(other.pid_, 0);
        tid_ = std::exchange(other.tid_, 0);
    }
    return *this;
}

Process::~Process() {
    kill();
    if (process_) CloseHandle(process_);
    if (thread_) CloseHandle(thread_);
}

bool Process::running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::wait_exit(DWORD timeout_ms) const {
    if (!process_) return std::nullopt;
    if (WaitForSingleObject(process_, patience(timeout_ms)) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

std::string Process::why_no_window(DWORD waited_ms) const {
    if (auto code = wait_exit(0)) return "ended with exit code " + std::to_string(*code) + " before showing its window";
    return "showed no window within " + std::to_string(patience(waited_ms) / 1000) + " s";
}

void Process::kill() {
    if (running()) {
        TerminateProcess(process_, 0xDEAD);
        // The next case must not start beside a process still going down:
        // say so when one outlives its end, the case after it may suffer.
        const DWORD wait_ms = patience(5000);
        if (WaitForSingleObject(process_, wait_ms) != WAIT_OBJECT_0)
            std::fprintf(stderr, "ui: process %lu still runs %lu ms after it was terminated\n",
                         static_cast<unsigned long>(pid_), static_cast<unsigned long>(wait_ms));
    }
}

}  // namespace ui
