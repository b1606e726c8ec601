// How many of a simulated line's serial numbers a test looks up one by one.
// Each lookup reads every log; under the sanitizers (a debug build, ten to
// thirty times slower) a sample of them runs, every one in the plain build.
#pragma once

#include <cstddef>

#ifdef PROGTOOL_SANITIZED
inline constexpr std::size_t kLookUpAloneEvery = 16;
#else
inline constexpr std::size_t kLookUpAloneEvery = 1;
#endif

// Whether the N-th serial number (from 0) is looked up alone.
inline bool looked_up_alone(std::size_t n) { return n % kLookUpAloneEvery == 0; }
