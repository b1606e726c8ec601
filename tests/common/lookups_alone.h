// How many of a simulated line's serial numbers a test looks up one by one.
// Each lookup reads every log; under the sanitizers (a debug build, ten to
// thirty times slower) a sample of them runs, every one in the plain build.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#ifdef PROGTOOL_SANITIZED
inline constexpr std::size_t kLookUpAloneEvery = 16;
#else
inline constexpr std::size_t kLookUpAloneEvery = 1;
#endif

// Whether the N-th serial number (from 0) is looked up alone.
inline bool looked_up_alone(std::size_t n) { return n % kLookUpAloneEvery == 0; }

// Each serial number of SERIALS taken (above) looked up alone over STATIONS:
// RUN(args) gives the answer, JUDGE(answer) what is wrong with it.
template <typename Run, typename Judge>
std::vector<std::string> look_up_each_alone(const std::set<std::string>& serials, const std::vector<std::string>& stations,
                                            Run run, Judge judge) {
    std::vector<std::string> wrong;
    std::size_t n = 0;
    for (const std::string& serial : serials) {
        if (!looked_up_alone(n++)) continue;
        std::vector<std::string> args = stations;
        args.insert(args.end(), {"--serial", serial});
        for (const std::string& w : judge(run(args))) wrong.push_back(w);
    }
    return wrong;
}
