// Clicks that come as messages from another program, the way automation and
// accessibility tools press buttons: a disabled Program takes none of them.
#include "driver_failures.h"
#include "e2e_test.h"
#include "expected_texts.h"

namespace e2e {
namespace {

// Both messages, posted: a click to the button itself, and the button's click
// notification to the window with the button's handle.
void post_click_messages(const Station& st, HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
    PostMessageW(st.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

TEST(ClickMessages, DisabledProgramRunsNothingAtStartAndAfterAnInitThatFoundNothing) {
    // An adapter of another type at location 0, which the box names at start:
    // a Program run that got through would open it.
    Station st("device loc=0 type=5\n");
    ASSERT_STARTED(st);
    for (bool after_init : {false, true}) {
        SCOPED_TRACE(after_init ? "after an INIT that found nothing" : "at start");
        if (after_init) {
            st.init();
            ASSERT_EQ(added_lines(st.lines()).size(), 2u) << show(st.lines());
        }
        ASSERT_FALSE(st.program_enabled());
        const std::vector<std::string> lines = st.lines();
        const HWND focus = st.focus();
        for (int i = 0; i < 3; ++i) post_click_messages(st, st.program_btn);
        st.settle();
        EXPECT_EQ(st.lines(), lines) << show(st.lines());
        EXPECT_EQ(st.trace_calls(), after_init ? driver_failures::kListCalls : std::vector<std::string>{})
            << "no driver call from the clicks:" << show(st.trace());
        EXPECT_TRUE(st.log_files().empty());
        EXPECT_FALSE(st.program_enabled());
        EXPECT_EQ(st.focus(), focus) << "the focus went to " << st.focus_name();
        EXPECT_FALSE(st.has_dialog());
    }
}

// The same messages to an enabled Program do run it: the test above would
// pass on a station that ignored them altogether.
TEST(ClickMessages, EnabledProgramRunsOncePerClick) {
    Station st(one_device(0x121, "replace_after_programming"));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    post_click_messages(st, st.program_btn);
    st.settle();
    std::vector<std::string> runs;
    for (const auto& line : st.lines())
        if (line.rfind(expected_texts::kProgrammedOk, 0) == 0) runs.push_back(line);
    EXPECT_EQ(runs.size(), 2u) << show(st.lines());
}

}  // namespace
}  // namespace e2e
