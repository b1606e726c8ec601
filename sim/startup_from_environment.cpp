// The DLL takes its setup from the environment: FTSIM_SCENARIO names the
// scenario file (unset: no devices), FTSIM_TRACE the file that every trace
// line is appended to. Each line is flushed at once so that the trace
// survives the station being killed. FTSIM_CLOCK_FILE and FTSIM_CLOCK_STEP
// (seconds): a stopped clock that each FT_CyclePort moves on (cycle_clock.h).
#include "startup.h"

#include "cycle_clock.h"
#include "engine.h"
#include "scenario.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace sim {
namespace {

void attach_trace_file(const char* path) {
    // Never closed: the process may be killed at any moment, and each line is
    // already flushed.
    std::FILE* file = std::fopen(path, "ab");
    if (!file) return;
    Engine::instance().set_trace_sink([file](const std::string& line) {
        // NOLINTBEGIN(cert-err33-c): a failed trace write has nowhere to be reported; the missing line shows it.
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
        // NOLINTEND(cert-err33-c)
    });
}

// Moves the stopped clock on inside each port cycle: the station's wait after
// the cycle then ends on the moved clock. A clock that cannot be moved is a
// note in the trace.
void move_clock_at_each_cycle(const std::filesystem::path& clock, const char* step_text) {
    const long long step = std::strtoll(step_text ? step_text : "", nullptr, 10);
    Engine::instance().set_cycle_hook([clock, step]() -> std::optional<std::string> {
        if (const auto reason = advance_clock_file(clock, step)) return "clock: " + *reason;
        return std::nullopt;
    });
}

void load_scenario(const char* path) {
    Engine& engine = Engine::instance();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine.note(std::string("scenario error: cannot read ") + path + "; no devices");
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        engine.load(parse_scenario(text.str()));
        engine.note(std::string("scenario loaded: ") + path);
    } catch (const ScenarioError& error) {
        engine.note(std::string("scenario error: ") + path + ": " + error.what() + "; no devices");
    }
}

}  // namespace

void start_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const char* trace = std::getenv("FTSIM_TRACE")) attach_trace_file(trace);
        // Wide, as the path may hold any character the build folder does.
        if (const wchar_t* clock = _wgetenv(L"FTSIM_CLOCK_FILE"))
            move_clock_at_each_cycle(clock, std::getenv("FTSIM_CLOCK_STEP"));
        if (const char* scenario = std::getenv("FTSIM_SCENARIO")) load_scenario(scenario);
        else Engine::instance().note("no FTSIM_SCENARIO: no devices");
    });
}

}  // namespace sim
