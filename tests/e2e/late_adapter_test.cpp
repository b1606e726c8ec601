// An adapter that comes back late after its power cycle, as a line PC sees
// it while Windows installs the device it takes for a new one: the station
// keeps asking for it and records its new serial number once it is back.
#include "driver_failures.h"
#include "e2e_test.h"
#include "expected_texts.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace e2e {
namespace {

using namespace expected_texts;

// The answers of the opens after the port cycle, in order.
std::vector<std::string> reopen_answers(const Station& st) {
    std::vector<std::string> answers;
    bool cycled = false;
    for (const auto& line : st.trace()) {
        if (line.rfind("FT_CyclePort ", 0) == 0) cycled = true;
        if (cycled && line.rfind("FT_OpenEx ", 0) == 0) answers.push_back(line.substr(line.find(" -> ") + 4, 1));
    }
    return answers;
}

// Clicks Program and returns how long the window was busy, in ms.
DWORD program_timed(Station& st) {
    const DWORD start = GetTickCount();
    st.click(st.program_btn);
    return GetTickCount() - start;
}

struct LateCase {
    const char* name;
    unsigned off_bus_ms;  // after the cycle; the station waits 2000 ms before it asks
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class AdapterBackLate : public testing::TestWithParam<LateCase> {};

TEST_P(AdapterBackLate, IsVerifiedAndRecordedWithItsNewSerial) {
    const LateCase& c = GetParam();
    Station st(one_device(0x121, "serial=\"FT000001\" off_bus_ms=" + std::to_string(c.off_bus_ms)));
    ASSERT_STARTED(st);
    st.init();
    const DWORD busy_ms = program_timed(st);
    std::cout << c.name << ": Program took " << busy_ms << " ms\n";
    ASSERT_FALSE(st.has_dialog()) << ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text;

    const auto added = added_lines(st.lines());
    ASSERT_EQ(added.size(), 7u) << show(st.lines());
    const std::string sn = text_after(kSerialShown, added[3]);
    const std::string seconds = text_after(kElapsed, added[6]);
    EXPECT_EQ(added, concat({port_found("289")}, good_run(sn, seconds))) << show(st.lines());
    EXPECT_GE(std::atoi(seconds.c_str()), int(std::max(2000u, c.off_bus_ms) / 1000)) << added[6];
    EXPECT_GE(busy_ms, std::max(2000u, c.off_bus_ms) - 2 * 16) << "the adapter was away that long";

    // Asked again while it was away, found once back.
    const auto answers = reopen_answers(st);
    ASSERT_FALSE(answers.empty()) << show(st.trace());
    EXPECT_EQ(answers.back(), "0") << show(st.trace());
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "2"), long(answers.size() - 1)) << show(st.trace());
    if (c.off_bus_ms < 2000) EXPECT_EQ(answers.size(), 1u) << "back before the wait ended: asked once";
    else EXPECT_GE(answers.size(), 2u);

    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + record("FT000001", sn));
}

INSTANTIATE_TEST_SUITE_P(, AdapterBackLate,
                         testing::Values(LateCase{"After1500Ms", 1500}, LateCase{"After4500Ms", 4500},
                                         LateCase{"After8000Ms", 8000}),
                         [](const testing::TestParamInfo<LateCase>& i) { return i.param.name; });

TEST(AdapterNeverBack, EndsWithTheOpenFailureAfterTenSecondsOfAskingAndTheNextRunWorks) {
    // A second adapter at 305 for the run after it.
    Station st(one_device(0x121, "serial=\"FT000001\" never_back") + one_device(0x131, "serial=\"FT000002\""));
    ASSERT_STARTED(st);
    st.init();
    const ui::Picture before = ui::capture(st.memo);
    const DWORD start = GetTickCount();
    ui::click_async(st.program_btn);
    // Real time, as the station's: it asks for the adapter from 2 s to 12 s
    // after the cycle. Meanwhile it takes no input, but draws its lines and
    // answers what other programs send (the session's end must have an answer).
    Sleep(7000);
    const ui::Picture during = ui::capture(st.memo);
    EXPECT_TRUE(ui::ping(st.window, 100)) << "the window answered nothing while it waited";
    // So a round trip no longer tells the run's end; its last line does.
    const std::string failure = "Open device command failed: 2";
    ASSERT_TRUE(ui::wait_until(
        [&] {
            const auto lines = st.lines();
            return !lines.empty() && lines.back() == failure;
        },
        20000))
        << show(st.lines());
    st.settle();
    const DWORD busy_ms = GetTickCount() - start;
    std::cout << "never back: Program took " << busy_ms << " ms\n";
    if (before.pixels.empty() || during.pixels.empty())
        std::cout << "never back: the message list cannot be read back here; its drawing is not checked\n";
    else
        EXPECT_NE(during.pixels, before.pixels) << "the run's lines were not drawn while it waited";
    ASSERT_FALSE(st.has_dialog()) << ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text;

    const auto added = added_lines(st.lines());
    ASSERT_EQ(added.size(), 6u) << show(st.lines());
    const std::string sn = text_after(kSerialShown, added[3]);
    EXPECT_EQ(added, concat({port_found("289")}, stopped_run(Reached::Verifying, sn, failure)));
    // Every 250 ms from the end of the 2000 ms wait up to 10 s after it: at
    // most 41 attempts, fewer when the program runs slowly; none after the
    // deadline (the run would not have ended otherwise).
    const auto answers = reopen_answers(st);
    EXPECT_GE(answers.size(), 2u);
    EXPECT_LE(answers.size(), 41u);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "2"), long(answers.size())) << show(st.trace());
    EXPECT_GE(busy_ms, 2000u + 10000u - 250u - 2 * 16) << "asked for 10 s after the wait";
    // The stale handle was closed before the reopen; nothing else was opened.
    EXPECT_EQ(trace_lines_of(st, "FT_Close").size(), 1u);

    ui::set_text(st.loc_edit, L"305");
    st.click(st.program_btn);
    const auto next = added_lines(st.lines());
    ASSERT_EQ(next.size(), 12u) << show(st.lines());
    const std::string next_sn = text_after(kSerialShown, next[8]);
    EXPECT_EQ(std::vector<std::string>(next.begin() + 6, next.end()), good_run(next_sn, text_after(kElapsed, next[11])));

    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + old_sn_line("FT000001") + record("FT000002", next_sn));
}

}  // namespace
}  // namespace e2e
