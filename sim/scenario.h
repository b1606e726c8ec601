// A scenario: the devices on the bus, the failures to inject and the
// misbehaviour knobs, as read from the line-based text format in README.md.
#pragma once

#include "simulator.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sim {

struct Scenario {
    std::vector<DeviceSpec> devices;
    std::vector<Failure> failures;
    std::uint32_t list_over_report = 0;
};

// Throws ScenarioError naming the line of the first problem.
Scenario parse_scenario(std::string_view text);

}  // namespace sim
