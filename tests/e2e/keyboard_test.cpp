// Keys as the operator presses them: Tab order, Enter, Escape, typing.
#include "e2e_test.h"
#include "expected_texts.h"
#include "station_controls.h"

namespace e2e {
namespace {

using namespace expected_texts;

// Presses Tab until the focus has come round; returns the names visited.
std::vector<std::string> tab_round(Station& st, size_t presses) {
    std::vector<std::string> seen{st.focus_name()};
    for (size_t i = 0; i < presses; ++i) {
        st.key(VK_TAB);
        seen.push_back(st.focus_name());
    }
    return seen;
}

TEST(Keyboard, TabOrderSkipsProgramWhileDisabled) {
    Station st("");
    ASSERT_STARTED(st);
    ASSERT_EQ(st.focus(), st.memo);
    const auto expected = tab_round_of_table("Memo1", {"Program"});
    EXPECT_EQ(tab_round(st, expected.size() - 1), expected);
}

// Real keyboard input through the system's input queue, so that the Shift
// state is what the program reads (posted key messages carry none).
void shift_tab(Station& st) { ui::send_chord(st.window, {VK_SHIFT}, VK_TAB); }

TEST(Keyboard, ShiftTabGoesBackwards) {
    Station st("");
    ASSERT_STARTED(st);
    ASSERT_EQ(st.focus(), st.memo);
    const auto expected = tab_round_of_table("Memo1", {"Program"}, true);
    std::vector<std::string> seen{st.focus_name()};
    for (size_t i = 1; i < expected.size(); ++i) {
        shift_tab(st);
        seen.push_back(st.focus_name());
    }
    EXPECT_EQ(seen, expected);
}

TEST(Keyboard, TabOrderTakesProgramOnceEnabled) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled()) << "INIT with an adapter attached must enable Program" << show(st.lines());
    ASSERT_EQ(st.focus(), st.init_btn) << "a click on INIT leaves the focus there, not on " << st.focus_name();
    const auto expected = tab_round_of_table("INIT", {});
    EXPECT_EQ(tab_round(st, expected.size() - 1), expected);
}

TEST(Keyboard, EnterEscapeAndTypingWhileProgramIsDisabledChangeNothing) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);

    // In the message list, which takes Enter itself and is read-only.
    ASSERT_EQ(st.focus(), st.memo);
    st.key(VK_RETURN);
    st.key(VK_ESCAPE);
    ui::post_typing(st.memo, "typed");
    st.key(VK_BACK);
    st.key(VK_DELETE);
    st.key(VK_RETURN);
    st.settle();
    EXPECT_EQ(st.lines(), kInitialLines) << show(st.lines());
    EXPECT_EQ(st.focus(), st.memo);

    // In the location box with Program disabled: Enter has no enabled
    // default button to press; Escape has no cancel button.
    ASSERT_TRUE(tab_to(st, "LocEdit", {"Program"}));
    ASSERT_EQ(st.focus(), st.loc_edit) << "focus on " << st.focus_name();
    st.key(VK_RETURN);
    st.key(VK_ESCAPE);
    EXPECT_EQ(st.lines(), kInitialLines) << show(st.lines());
    EXPECT_EQ(st.loc_text(), "0");
    EXPECT_FALSE(st.has_dialog());
    EXPECT_TRUE(st.process().running());
    EXPECT_TRUE(st.trace_calls().empty()) << "no driver call expected:" << show(st.trace());

    // Typing into the box changes the box and nothing else.
    st.key(VK_END);
    ui::post_typing(st.loc_edit, "12");
    st.settle();
    EXPECT_EQ(st.loc_text(), "012");
    EXPECT_EQ(st.lines(), kInitialLines);
    EXPECT_FALSE(st.program_enabled());
}

TEST(Keyboard, EnterOnInitRunsInitAgain) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_EQ(st.focus(), st.init_btn) << "focus on " << st.focus_name();
    st.key(VK_RETURN);
    std::vector<std::string> expected = kInitialLines;
    expected.push_back(port_found("289"));
    expected.push_back(port_found("289"));
    EXPECT_EQ(st.lines(), expected) << show(st.lines());
    EXPECT_TRUE(st.program_enabled());
    EXPECT_EQ(st.trace_calls(), (std::vector<std::string>{"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList",
                                                          "FT_CreateDeviceInfoList", "FT_GetDeviceInfoList"}));
}

TEST(Keyboard, EnterOnCloseEndsTheProgram) {
    Station st("");
    ASSERT_STARTED(st);
    ASSERT_TRUE(tab_to(st, "Close", {"Program"}));
    ASSERT_EQ(st.focus(), st.close_btn) << "focus on " << st.focus_name();
    ui::post_key(st.close_btn, VK_RETURN);
    EXPECT_EQ(st.process().wait_exit(10000), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace e2e
