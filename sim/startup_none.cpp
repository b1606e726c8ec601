#include "startup.h"

namespace sim {

void start_once() {}

}  // namespace sim
