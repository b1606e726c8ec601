// The end of the Windows session during a run, and what other programs send
// meanwhile. Windows asks every window with WM_QUERYENDSESSION and takes one
// that has not answered within 5 s as hung, to be ended; a run that waits for
// a late adapter lasts up to about 12 s. So while the station waits it answers
// what is sent to it: the query with a refusal, and clicks and closes by
// keeping them for after the run, where they act as before.
#include "e2e_test.h"
#include "expected_texts.h"

#include <algorithm>
#include <future>
#include <iostream>

namespace e2e {
namespace {

using namespace expected_texts;

// The limit Windows gives a window to answer the query.
constexpr DWORD kHungAfterMs = 5000;

struct Answer {
    bool answered = false;
    DWORD_PTR result = 0;
    DWORD ms = 0;  // from sending to the answer
};

// Sends as another program would, waiting long enough to time a late answer.
Answer timed_send(HWND to, UINT message, WPARAM wparam, LPARAM lparam) {
    Answer answer;
    const DWORD start = GetTickCount();
    answer.answered =
        SendMessageTimeoutW(to, message, wparam, lparam, SMTO_NORMAL, ui::patience(60000), &answer.result) != 0;
    answer.ms = GetTickCount() - start;
    return answer;
}

// The same from a thread of its own, so that several senders wait at once.
std::future<Answer> send_from_another_thread(HWND to, UINT message, WPARAM wparam, LPARAM lparam) {
    return std::async(std::launch::async, [=] { return timed_send(to, message, wparam, lparam); });
}

Answer query_end_session(HWND window) { return timed_send(window, WM_QUERYENDSESSION, 0, 0); }

std::size_t count_prefixed(const std::vector<std::string>& lines, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

// Waits until `runs` Program runs have ended with their time line.
bool wait_runs_ended(const Station& st, std::size_t runs) {
    return ui::wait_until([&] { return count_prefixed(st.lines(), kElapsed) >= runs; }, 60000);
}

// Posts Program's click and waits until the run has power-cycled the adapter
// and is 2.5 s into the wait for it to come back (it asks from 2 s on);
// `cycled_at` gets the tick at which the cycle was seen.
void start_run_and_wait_for_late_adapter(Station& st, DWORD* cycled_at = nullptr) {
    const std::size_t cycles = trace_lines_of(st, "FT_CyclePort").size();
    ui::click_async(st.program_btn);
    ASSERT_TRUE(ui::wait_until([&] { return trace_lines_of(st, "FT_CyclePort").size() > cycles; }, 20000))
        << show(st.trace());
    if (cycled_at) *cycled_at = GetTickCount();
    Sleep(2500);
}

TEST(SessionEnd, QueryDuringALongRunIsRefusedInTimeAndTheRunIsRecorded) {
    Station st(one_device(0x121, "serial=\"FT000001\" off_bus_ms=11000"));
    ASSERT_STARTED(st);
    st.init();
    ui::click_async(st.program_btn);
    Sleep(2500);
    const Answer answer = query_end_session(st.window);
    std::cout << "session end: the query sent 2.5 s into the run was answered after " << answer.ms << " ms with "
              << answer.result << "\n";
    ASSERT_TRUE(answer.answered) << "no answer at all";
    EXPECT_LT(answer.ms, kHungAfterMs) << "Windows takes the station for hung";
    EXPECT_EQ(answer.result, DWORD_PTR(FALSE)) << "the session may end in the middle of the run";

    // The run goes on to its end and into the log.
    ASSERT_TRUE(wait_runs_ended(st, 1)) << show(st.lines());
    ASSERT_TRUE(st.settle());
    const auto added = added_lines(st.lines());
    ASSERT_EQ(added.size(), 7u) << show(st.lines());
    const std::string sn = text_after(kSerialShown, added[3]);
    EXPECT_EQ(added, concat({port_found("289")}, good_run(sn, text_after(kElapsed, added[6])))) << show(st.lines());
    EXPECT_FALSE(st.has_dialog());
    EXPECT_EQ(query_end_session(st.window).result, DWORD_PTR(TRUE)) << "the run has ended, the session may too";
    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + record("FT000001", sn));
}

TEST(SessionEnd, QueryWhileIdleIsAnsweredAtOnceAndTheSessionMayEnd) {
    Station st(one_device(0x121, "serial=\"FT000001\""));
    ASSERT_STARTED(st);
    for (bool after_init : {false, true}) {
        SCOPED_TRACE(after_init ? "after INIT" : "at start");
        if (after_init) st.init();
        const Answer answer = query_end_session(st.window);
        std::cout << "session end: idle, answered after " << answer.ms << " ms with " << answer.result << "\n";
        ASSERT_TRUE(answer.answered);
        EXPECT_LT(answer.ms, kHungAfterMs);
        EXPECT_EQ(answer.result, DWORD_PTR(TRUE));
    }
    // A query alone ends nothing: the session's end has not come.
    st.click(st.program_btn);
    EXPECT_EQ(count_prefixed(st.lines(), kProgrammedOk), 1u) << show(st.lines());
    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
}

// Clicks sent to Program (to the button, and as its notification to the
// window) during a run's wait for its adapter: each sender has its answer at
// once, no run starts inside the run, and each click runs Program once the run
// has ended, as a click always waited for the run before. A close sent during
// a run closes the window once the run is recorded.
TEST(SessionEnd, ClicksAndClosesSentDuringTheWaitActOnlyAfterTheRun) {
    Station st(one_device(0x121, "serial=\"FT000001\" replace_after_programming off_bus_ms=5000"));
    ASSERT_STARTED(st);
    st.init();

    start_run_and_wait_for_late_adapter(st);
    if (testing::Test::HasFatalFailure()) return;
    const HWND program = st.program_btn;
    auto button_click = send_from_another_thread(program, BM_CLICK, 0, 0);
    auto notification = send_from_another_thread(st.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(program), BN_CLICKED),
                                                 reinterpret_cast<LPARAM>(program));
    for (auto* sent : {&button_click, &notification}) {
        const Answer answer = sent->get();
        std::cout << "session end: a click sent during the wait was answered after " << answer.ms << " ms\n";
        EXPECT_TRUE(answer.answered);
        EXPECT_LT(answer.ms, kHungAfterMs) << "the sender waited as for a hung window";
    }
    // Three runs one after the other, the first one's lines whole.
    ASSERT_TRUE(wait_runs_ended(st, 3)) << show(st.lines());
    ASSERT_TRUE(st.settle());
    const auto added = added_lines(st.lines());
    ASSERT_EQ(added.size(), 1u + 3 * 6) << show(st.lines());
    std::vector<std::string> expected{port_found("289")};
    std::vector<std::string> serials;
    for (std::size_t run = 0; run < 3; ++run) {
        const std::size_t first = 1 + run * 6;
        serials.push_back(text_after(kSerialShown, added[first + 2]));
        expected = concat(expected, good_run(serials.back(), text_after(kElapsed, added[first + 5])));
    }
    EXPECT_EQ(added, expected) << show(st.lines());

    // A fourth run, and the window closed by another program during its wait.
    start_run_and_wait_for_late_adapter(st);
    if (testing::Test::HasFatalFailure()) return;
    const Answer close = timed_send(st.window, WM_CLOSE, 0, 0);
    std::cout << "session end: a close sent during the wait was answered after " << close.ms << " ms\n";
    EXPECT_TRUE(close.answered);
    EXPECT_LT(close.ms, kHungAfterMs) << "the sender waited as for a hung window";
    EXPECT_TRUE(st.process().running()) << "closed in the middle of the run";
    ASSERT_EQ(st.process().wait_exit(ui::patience(30000)), std::optional<DWORD>(0)) << "not closed after the run";

    const std::string log = st.log_content();
    const std::string first_three = log_started_line("289") + record("FT000001", serials[0]) +
                                    record("FT000002", serials[1]) + record("FT000003", serials[2]);
    EXPECT_EQ(log.substr(0, first_three.size()), first_three);
    const auto logged = ui::split_lines(log, false);
    ASSERT_EQ(logged.size(), 1u + 4 * 2) << log;
    EXPECT_EQ(logged[7], old_sn("FT000004"));
    EXPECT_EQ(logged[8].rfind(new_sn("VEK"), 0), 0u) << "the fourth run was not recorded whole";
}

// A point of a window for a mouse message's lParam, in screen coordinates.
enum class At { Middle, Caption, Icon, CloseBox, FrameCorner };
LPARAM screen_point(HWND w, At at) {
    RECT r{};
    GetWindowRect(w, &r);
    const int caption_y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    switch (at) {
    case At::Middle: break;
    case At::Caption: p.y = caption_y; break;
    case At::Icon: p = {r.left + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXSMICON) / 2, caption_y}; break;
    case At::CloseBox: p = {r.right - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSIZE) / 2, caption_y}; break;
    case At::FrameCorner: p = {r.right - 2, r.bottom - 2}; break;
    }
    return MAKELPARAM(p.x, p.y);
}

struct Sent {
    std::string name;
    HWND to;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// What another program may send that, acted on, opens a context menu or the
// system menu, or starts a move, size or title-bar button loop.
std::vector<Sent> loop_starters(const Station& st) {
    std::vector<Sent> sent;
    const auto to_control = [&](const char* name, HWND control) {
        const WPARAM self = reinterpret_cast<WPARAM>(control);
        sent.push_back({std::string("WM_CONTEXTMENU to ") + name, control, WM_CONTEXTMENU, self,
                        screen_point(control, At::Middle)});
        sent.push_back({std::string("WM_CONTEXTMENU from the keyboard to ") + name, control, WM_CONTEXTMENU, self, -1});
        sent.push_back({std::string("WM_RBUTTONDOWN to ") + name, control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 4)});
        sent.push_back({std::string("WM_RBUTTONUP to ") + name, control, WM_RBUTTONUP, 0, MAKELPARAM(4, 4)});
    };
    to_control("LocEdit", st.loc_edit);
    to_control("Memo1", st.memo);
    to_control("Program", st.program_btn);
    const HWND w = st.window;
    const auto to_window = [&](const char* name, UINT message, WPARAM wparam, LPARAM lparam) {
        sent.push_back({name, w, message, wparam, lparam});
    };
    to_window("WM_CONTEXTMENU on the caption", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), screen_point(w, At::Caption));
    to_window("WM_NCRBUTTONDOWN on the caption", WM_NCRBUTTONDOWN, HTCAPTION, screen_point(w, At::Caption));
    to_window("WM_NCRBUTTONUP on the caption", WM_NCRBUTTONUP, HTCAPTION, screen_point(w, At::Caption));
    to_window("WM_NCLBUTTONDOWN on the caption", WM_NCLBUTTONDOWN, HTCAPTION, screen_point(w, At::Caption));
    to_window("WM_NCLBUTTONDOWN on the icon", WM_NCLBUTTONDOWN, HTSYSMENU, screen_point(w, At::Icon));
    to_window("WM_NCLBUTTONDOWN on the close box", WM_NCLBUTTONDOWN, HTCLOSE, screen_point(w, At::CloseBox));
    to_window("WM_NCLBUTTONDOWN on the frame", WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, screen_point(w, At::FrameCorner));
    to_window("SC_MOVE", WM_SYSCOMMAND, SC_MOVE, 0);
    to_window("SC_SIZE", WM_SYSCOMMAND, SC_SIZE, 0);
    to_window("SC_MOVE from the caption", WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screen_point(w, At::Caption));
    to_window("SC_KEYMENU (Alt+Space)", WM_SYSCOMMAND, SC_KEYMENU, ' ');
    to_window("SC_MOUSEMENU", WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, screen_point(w, At::Icon));
    return sent;
}

// Sent during a run's wait for its adapter, such messages are answered at
// once and start nothing, then or after the run: the run ends when its
// adapter is back, its serial number recorded, and a Close posted afterwards
// closes the station (a loop started after the run would hold it).
TEST(SessionEnd, MenuAndMoveLoopsSentDuringTheWaitStartNothing) {
    // Back 6 s after the cycle.
    Station st(one_device(0x121, "serial=\"FT000001\" off_bus_ms=6000"));
    ASSERT_STARTED(st);
    st.init();
    DWORD cycled_at = 0;
    start_run_and_wait_for_late_adapter(st, &cycled_at);
    if (testing::Test::HasFatalFailure()) return;
    const std::vector<Sent> sent = loop_starters(st);
    DWORD slowest_ms = 0;
    for (const Sent& s : sent) {
        const DWORD start = GetTickCount();
        DWORD_PTR ignored = 0;
        const bool answered = SendMessageTimeoutW(s.to, s.message, s.wparam, s.lparam, SMTO_NORMAL, 1000, &ignored) != 0;
        const DWORD ms = GetTickCount() - start;
        slowest_ms = std::max(slowest_ms, ms);
        EXPECT_TRUE(answered) << s.name << " had no answer within 1 s";
    }
    ASSERT_TRUE(ui::wait_until([&] { return count_prefixed(st.lines(), kElapsed) >= 1; }, 20000)) << show(st.lines());
    const DWORD ended_ms = GetTickCount() - cycled_at;
    std::cout << "session end: " << sent.size() << " menu and move messages sent 2.5 s into the wait, the slowest "
              << "answered after " << slowest_ms << " ms; the run ended " << ended_ms << " ms after the cycle\n";
    // The cycle is seen here up to a poll late; the station asks every 250 ms.
    EXPECT_GE(ended_ms, 6000u - 250u) << "the adapter was away that long";
    EXPECT_LT(ended_ms, 6000u + ui::patience(1500)) << "the run waited for more than its adapter";

    ASSERT_TRUE(st.settle());
    EXPECT_TRUE(ui::top_windows(st.process().pid(), L"#32768").empty()) << "a menu is open after the run";
    const auto added = added_lines(st.lines());
    ASSERT_EQ(added.size(), 7u) << show(st.lines());
    const std::string sn = text_after(kSerialShown, added[3]);
    EXPECT_EQ(added, concat({port_found("289")}, good_run(sn, text_after(kElapsed, added[6])))) << show(st.lines());
    EXPECT_FALSE(st.has_dialog());

    PostMessageW(st.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(st.process().wait_exit(10000), std::optional<DWORD>(0)) << "a posted Close did not close the station";
    EXPECT_EQ(st.log_content(), log_started_line("289") + record("FT000001", sn));
}

}  // namespace
}  // namespace e2e
