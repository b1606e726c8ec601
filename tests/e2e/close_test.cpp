// Ending the program: Close button, title-bar close, system menu and Alt+C,
// with and without a port set; the exit code is 0 each time.
#include "e2e_test.h"
#include "expected_texts.h"
#include "station_controls.h"

#include <iostream>

namespace e2e {
namespace {

using namespace expected_texts;

// INIT first when asked, so that a port is set and Program enabled.
void set_port_if(Station& st, bool port_set) {
    if (!port_set) return;
    st.init();
    ASSERT_TRUE(st.program_enabled()) << show(st.lines());
}

enum class How { CloseButton, WmClose, SystemMenu };

struct CloseCase {
    const char* name;
    How how;
    bool port_set;
};

class Closing : public testing::TestWithParam<CloseCase> {};

TEST_P(Closing, EndsWithExitCodeZero) {
    const CloseCase& c = GetParam();
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    ASSERT_NO_FATAL_FAILURE(set_port_if(st, c.port_set));
    const DWORD asked = GetTickCount();
    switch (c.how) {
    case How::CloseButton: ui::click_async(st.close_btn); break;
    case How::WmClose: PostMessageW(st.window, WM_CLOSE, 0, 0); break;
    case How::SystemMenu: PostMessageW(st.window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
    auto code = st.process().wait_exit(10000);
    ASSERT_TRUE(code.has_value()) << "still running"
                                  << (st.has_dialog() ? "; a dialog is up: " + ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text : "");
    std::cout << "closing: " << c.name << ": ended " << GetTickCount() - asked << " ms after it was asked\n";
    EXPECT_EQ(*code, 0u);
    if (c.port_set) {
        // The log file was left to the system, with its first line.
        EXPECT_EQ(st.log_content(), log_started_line("289"));
    }
}

INSTANTIATE_TEST_SUITE_P(, Closing,
                         testing::Values(CloseCase{"CloseButton", How::CloseButton, false},
                                         CloseCase{"TitleBarClose", How::WmClose, false},
                                         CloseCase{"SystemMenuClose", How::SystemMenu, false},
                                         CloseCase{"CloseButtonWithPortSet", How::CloseButton, true},
                                         CloseCase{"TitleBarCloseWithPortSet", How::WmClose, true}),
                         [](const testing::TestParamInfo<CloseCase>& i) { return std::string(i.param.name); });

// Alt+C, the accelerator of "&Close", through the system's input queue from
// every control that can hold the focus.
struct AltCCase {
    const char* name;
    bool port_set;  // INIT first, so that Program is enabled and can hold the focus
};

class AltC : public testing::TestWithParam<AltCCase> {};

TEST_P(AltC, ClosesWithExitCodeZero) {
    const AltCCase& c = GetParam();
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    ASSERT_NO_FATAL_FAILURE(set_port_if(st, c.port_set));
    ASSERT_TRUE(tab_to(st, c.name)) << "from " << st.focus_name();
    const std::string focus = st.focus_name();
    ASSERT_EQ(focus, c.name);
    ui::send_chord(st.window, {VK_MENU}, 'C');
    auto code = st.process().wait_exit(10000);
    ASSERT_TRUE(code.has_value()) << "still running after Alt+C with the focus on " << focus;
    EXPECT_EQ(*code, 0u);
}

INSTANTIATE_TEST_SUITE_P(, AltC,
                         testing::Values(AltCCase{"Memo1", false}, AltCCase{"INIT", true},
                                         AltCCase{"LocEdit", true}, AltCCase{"Program", true},
                                         AltCCase{"Close", true}),
                         [](const testing::TestParamInfo<AltCCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
