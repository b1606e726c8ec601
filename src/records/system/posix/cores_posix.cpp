/*
 * Counts the processors in the affinity mask, else the machine's, at least one.
 */
#include "system/cores.h"

#include <sched.h>

#include <thread>

unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Fails where the kernel's mask is larger than cpu_set_t.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}
