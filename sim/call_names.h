// The library's own names for the simulated calls, as used in scenarios and the trace.
#pragma once

#include "simulator.h"

#include <optional>
#include <string_view>

namespace sim {

const char* call_name(Call call);
std::optional<Call> call_from_name(std::string_view name);

}  // namespace sim
