// The fuzzer's reading of a trace into programming runs, for adapters that
// come back late or not at all: which Old SN / New SN lines the log must
// hold, and what the counts say.
#include "checks.h"

#include <gtest/gtest.h>

#include "expected_texts.h"

namespace window_fuzz {
namespace {

using expected_texts::new_sn;
using expected_texts::old_sn;

// Trace lines as the simulated driver writes them.
std::string open(int status) {
    return "FT_OpenEx loc=0x00000121 flags=4 -> " + std::to_string(status) + (status ? "" : " handle=0x10") + "\n";
}
std::string read(const std::string& serial, int status = 0) {
    return "FT_EEPROM_Read handle=0x10 size=56 type=9 -> " + std::to_string(status) + " serial=\"" + serial + "\"\n";
}
std::string program(const std::string& serial) {
    return "FT_EEPROM_Program handle=0x10 size=56 serial=\"" + serial + "\" -> 0\n";
}
const std::string kCycleClose = "FT_CyclePort handle=0x10 -> 0\nFT_Close handle=0x10 -> 0\n";
const std::string kClose = "FT_Close handle=0x10 -> 0\n";
std::string not_found(int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += open(2);
    return out;
}
// Opened, read, programmed and cycled: then the station asks for the adapter again.
std::string until_cycled(const std::string& old_serial, const std::string& new_serial) {
    return open(0) + read(old_serial) + program(new_serial) + kCycleClose;
}

struct Case {
    const char* name;
    std::string trace;
    std::vector<std::string> log;  // the lines the station writes for it
    size_t runs, new_serial, late;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RunsOfALateAdapter : public testing::TestWithParam<Case> {};

TEST_P(RunsOfALateAdapter, ExpectTheStationsLogAndCountWhatEnded) {
    const Case& c = GetParam();
    const auto calls = parse_trace(c.trace);
    std::string log;
    for (const auto& line : c.log) log += line + "\r\n";
    EXPECT_EQ(check_runs_logged(calls, log), std::nullopt);
    const RunCounts counts = count_runs(calls, {}, log);
    EXPECT_EQ(counts.runs, c.runs);
    EXPECT_EQ(counts.new_serial, c.new_serial);
    EXPECT_EQ(counts.failed, c.runs - c.new_serial);
    EXPECT_EQ(counts.late, c.late);
    // A line more, or another serial number in the last, is a fault.
    EXPECT_NE(check_runs_logged(calls, log + old_sn("X") + "\r\n"), std::nullopt);
    if (!c.log.empty()) {
        EXPECT_NE(check_runs_logged(calls, log.substr(0, log.size() - 2) + "Z\r\n"), std::nullopt);
    }
}

const std::string kGood = until_cycled("A", "B") + open(0) + read("B") + kClose;

INSTANTIATE_TEST_SUITE_P(
    , RunsOfALateAdapter,
    testing::Values(
        Case{"BackAtOnce", kGood, {old_sn("A"), new_sn("B")}, 1, 1, 0},
        Case{"BackAfterAsking", until_cycled("A", "B") + not_found(12) + open(0) + read("B") + kClose,
             {old_sn("A"), new_sn("B")}, 1, 1, 1},
        Case{"NeverBackThenAnotherClick", until_cycled("A", "B") + not_found(41) + open(2), {old_sn("A")}, 2, 0, 1},
        // Given up on after fewer attempts (they came late), back for the next click.
        Case{"BackAfterTheStationGaveUp", until_cycled("A", "B") + not_found(30) + kGood,
             {old_sn("A"), old_sn("A"), new_sn("B")}, 2, 1, 1},
        Case{"BackAfterTheStationGaveUpAndTheNextReadFails",
             until_cycled("A", "B") + not_found(30) + open(0) + read("", 4) + kClose, {old_sn("A"), old_sn("")}, 2, 0,
             1},
        Case{"BackWithAReadThatFails", until_cycled("A", "B") + not_found(3) + open(0) + read("", 4) + kClose,
             {old_sn("A")}, 1, 0, 1},
        Case{"AfterAListCall", until_cycled("A", "B") + not_found(5) +
                                   "FT_CreateDeviceInfoList -> 0 count=1\n" + kGood,
             {old_sn("A"), old_sn("A"), new_sn("B")}, 2, 1, 1}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(MessagesInWaits, CountsEachMessageSentBetweenTheFirstNotFoundAndTheLastAttempt) {
    const std::string before = until_cycled("A", "B") + open(2);
    const std::string trace = before + not_found(2) + open(0) + read("B") + kClose;
    const auto calls = parse_trace(trace);
    auto sample = [](size_t after_message, size_t trace_size) {
        Sample s;
        s.after_message = after_message;
        s.trace_size = trace_size;
        return s;
    };
    const size_t last_open = before.size() + 2 * open(2).size();
    // Before the wait, twice in it (one message sampled twice at its batch's end), at the open that found it.
    const std::vector<Sample> samples = {sample(1, before.size() - open(2).size()), sample(2, before.size()), sample(3, last_open),
                                         sample(3, last_open), sample(4, last_open + 1)};
    EXPECT_EQ(count_runs(calls, samples, old_sn("A") + "\r\n" + new_sn("B") + "\r\n").messages_in_waits, 2u);
}

}  // namespace
}  // namespace window_fuzz
