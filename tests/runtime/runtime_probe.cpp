// Exercises the parts of the static i686 C++ runtime that once looked broken
// in the emulated 32-bit machine: thread-safe function-local statics,
// std::filesystem on wide paths, exceptions across frames, a second thread.
// Prints one line per part and "runtime probe: N passed, N failed"; exit code
// 0 only if every part gave the expected result.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

int passed = 0;
int failed = 0;

void check(const char* what, bool ok) {
    std::printf("%s: %s\n", what, ok ? "ok" : "WRONG");
    std::fflush(stdout);
    (ok ? passed : failed) += 1;
}

struct Counted {
    std::string name;
    Counted() : name("made once") {}
};

const Counted& shared_one() {
    static Counted one;  // guarded by __cxa_guard_acquire/release
    return one;
}

}  // namespace

int main() {
    check("thread-safe static", shared_one().name == "made once" && &shared_one() == &shared_one());

    std::filesystem::path p(std::wstring(L"C:\\line\\station\\logs\\2024-03-15-14-30-00.log"));
    check("std::filesystem wide path", p.filename().string() == "2024-03-15-14-30-00.log" &&
                                           p.parent_path().filename().string() == "logs");

    bool caught = false;
    try {
        throw std::runtime_error("thrown");
    } catch (const std::exception& e) {
        caught = std::string(e.what()) == "thrown";
    }
    check("exception", caught);

    const Counted* from_thread = nullptr;
    std::thread t([&] { from_thread = &shared_one(); });
    t.join();
    check("second thread", from_thread == &shared_one());

    std::printf("runtime probe: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
