// Runs once, before the first FT_* call is served. The static library (used
// by native tests, which set the simulator up themselves) links a no-op; the
// DLL links the version that reads the environment.
#pragma once

namespace sim {

void start_once();

}  // namespace sim
