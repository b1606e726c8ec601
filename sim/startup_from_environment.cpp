// The DLL takes its setup from the environment: FTSIM_SCENARIO names the
// scenario file (unset: no devices), FTSIM_TRACE the file that every trace
// line is appended to. Each line is flushed at once so that the trace
// survives the station being killed.
#include "startup.h"

#include "engine.h"
#include "scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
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
        if (const char* scenario = std::getenv("FTSIM_SCENARIO")) load_scenario(scenario);
        else Engine::instance().note("no FTSIM_SCENARIO: no devices");
    });
}

}  // namespace sim
