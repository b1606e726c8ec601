/*
 * Passes each control function on to the single Engine instance and keeps no state of its own.
 * Only scenarios take an extra step: a file is read into text, the text is parsed, and the result
 * is loaded.
 */
#include "simulator.h"

#include "engine.h"
#include "scenario.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace sim {

void set_clock(std::function<std::uint64_t()> milliseconds) { Engine::instance().set_clock(std::move(milliseconds)); }

void reset() { Engine::instance().reset(); }

// The parser finishes before load runs, so a ScenarioError leaves the current world as it was.
void load_scenario_text(const std::string& text) { Engine::instance().load(parse_scenario(text)); }

void load_scenario_file(const std::string& path) {
    // Binary mode hands the bytes over unchanged; the parser copes with CRLF itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ScenarioError("cannot read scenario file " + path);
    std::ostringstream text;
    text << file.rdbuf();
    load_scenario_text(text.str());
}

void add_device(const DeviceSpec& spec) { Engine::instance().add_device(spec); }

void inject_failure(const Failure& failure) { Engine::instance().inject_failure(failure); }

void set_list_over_report(std::uint32_t extra) { Engine::instance().set_list_over_report(extra); }

std::optional<DeviceState> device_at(std::uint32_t location) { return Engine::instance().device_at(location); }

std::vector<std::string> trace() { return Engine::instance().trace(); }

std::size_t open_handle_count() { return Engine::instance().open_handle_count(); }

std::size_t double_close_count() { return Engine::instance().double_close_count(); }

std::size_t unknown_handle_count() { return Engine::instance().unknown_handle_count(); }

}  // namespace sim
