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
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>

namespace sim {
namespace {

using Sink = std::function<void(const std::string&)>;

Sink trace_file_sink(const char* path) {
    // Never closed: the process may be killed at any moment, and each line is
    // already flushed.
    std::FILE* file = std::fopen(path, "ab");
    if (!file) return nullptr;
    return [file](const std::string& line) {
        // NOLINTBEGIN(cert-err33-c): a failed trace write has nowhere to be reported; the missing line shows it.
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
        // NOLINTEND(cert-err33-c)
    };
}

// Moves the stopped clock on as the port cycle's trace line is recorded,
// inside the call: the station's wait after the cycle then ends on the moved
// clock. A clock that cannot be moved is a note in the trace file (the sink
// runs under the engine's lock, so not through Engine::note).
Sink cycle_clock_sink(const std::filesystem::path& clock, const char* step_text, const Sink& next) {
    const long long step = std::strtoll(step_text ? step_text : "", nullptr, 10);
    return [clock, step, next](const std::string& line) {
        std::optional<std::string> failed;
        if (line.rfind("FT_CyclePort ", 0) == 0) failed = advance_clock_file(clock, step);
        if (!next) return;
        next(line);
        if (failed) next("# clock: " + *failed);
    };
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
        Sink sink;
        if (const char* trace = std::getenv("FTSIM_TRACE")) sink = trace_file_sink(trace);
        // Wide, as the path may hold any character the build folder does.
        if (const wchar_t* clock = _wgetenv(L"FTSIM_CLOCK_FILE"))
            sink = cycle_clock_sink(clock, std::getenv("FTSIM_CLOCK_STEP"), sink);
        if (sink) Engine::instance().set_trace_sink(sink);
        if (const char* scenario = std::getenv("FTSIM_SCENARIO")) load_scenario(scenario);
        else Engine::instance().note("no FTSIM_SCENARIO: no devices");
    });
}

}  // namespace sim
