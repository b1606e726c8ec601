#include "platform.h"

namespace platform {
namespace {
ClockFunction currentClock = nullptr;
SleepFunction currentSleep = nullptr;
FileSystem* currentFileSystem = nullptr;
}  // namespace

LocalTime localNow() { return currentClock ? currentClock() : systemLocalNow(); }

void sleepMilliseconds(unsigned milliseconds) {
    if (currentSleep)
        currentSleep(milliseconds);
    else
        systemSleepMilliseconds(milliseconds);
}

ClockFunction setClock(ClockFunction clock) {
    ClockFunction previous = currentClock;
    currentClock = clock;
    return previous;
}

SleepFunction setSleep(SleepFunction sleep) {
    SleepFunction previous = currentSleep;
    currentSleep = sleep;
    return previous;
}

FileSystem& fileSystem() { return currentFileSystem ? *currentFileSystem : systemFileSystem(); }

FileSystem* setFileSystem(FileSystem* fs) {
    FileSystem* previous = currentFileSystem;
    currentFileSystem = fs;
    return previous;
}

}  // namespace platform
