/*
 * Counts the set bits of the process's affinity mask, else falls back to hardware_concurrency, at
 * least one.
 */
#include "system/cores.h"

#include <windows.h>

#include <bitset>
#include <thread>

unsigned usable_cores() {
    DWORD_PTR process = 0, system = 0;
    // The mask can be 0 on success, when threads span several processor groups.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}
