// The window as the operator first sees it: texts, states, focus, layout.
#include "e2e_test.h"
#include "station_controls.h"

namespace e2e {
namespace {

TEST(StartState, ShowsInstructionsLocationZeroAndProgramGreyedOut) {
    Station st("");
    ASSERT_STARTED(st);
    EXPECT_EQ(st.lines(), kInitialLines) << "message list:" << show(st.lines());
    EXPECT_EQ(st.loc_text(), "0");
    EXPECT_FALSE(st.program_enabled()) << "Program must be disabled at start";
    EXPECT_TRUE(IsWindowEnabled(st.init_btn));
    EXPECT_TRUE(IsWindowEnabled(st.close_btn));
    EXPECT_TRUE(IsWindowEnabled(st.loc_edit));
    // The style masked with the flag is nonzero only when the bit is set, which the macro takes as
    // true.
    EXPECT_TRUE(GetWindowLongW(st.memo, GWL_STYLE) & ES_READONLY) << "the message list is read-only";
    EXPECT_EQ(st.focus(), st.memo) << "first focus is on " << st.focus_name();
    EXPECT_FALSE(st.has_dialog());
    // Nothing is asked of the driver before INIT.
    EXPECT_TRUE(st.trace_calls().empty()) << show(st.trace());
}

void expect_layout(Station& st, const char* when) {
    for (const StationControl& c : kStationControls) {
        RECT r = ui::rect_in_client(st.control(c.name), st.window);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::vector<LONG>{c.left, c.top, c.width, c.height}))
            << c.form_name << " (" << c.name << ") (left, top, width, height) " << when;
    }
}

TEST(StartState, LayoutInClientCoordinatesAndNoControlFollowsAResize) {
    Station st("");
    ASSERT_STARTED(st);
    SIZE client = ui::client_size(st.window);
    EXPECT_EQ(client.cx, 525);
    EXPECT_EQ(client.cy, 477);
    expect_layout(st, "at start");

    // The stored position is where the window opens; without a window
    // manager Wine places it as asked, so print rather than insist.
    RECT outer{};
    GetWindowRect(st.window, &outer);
    POINT origin{0, 0};
    ClientToScreen(st.window, &origin);
    std::printf("window at %ld,%ld (client area at %ld,%ld), outer size %ldx%ld\n", outer.left, outer.top, origin.x,
                origin.y, outer.right - outer.left, outer.bottom - outer.top);
    // Either the outer corner or the client corner may be at the stored position, but both
    // coordinates must belong to the same corner.
    EXPECT_TRUE((outer.left == 447 && outer.top == 149) || (origin.x == 447 && origin.y == 149))
        << "window opens at " << outer.left << "," << outer.top << ", not at 447,149";

    LONG style = GetWindowLongW(st.window, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME) << "sizeable border";
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);

    // Larger and smaller: every control keeps its place and size.
    for (SIZE s : {SIZE{900, 700}, SIZE{300, 200}}) {
        // The size given is the outer one, so the client area gets smaller than that. At 300 wide
        // the Close button, at 424, is out of view and must still report its old place. SWP_NOMOVE
        // makes the two zeros before the size count for nothing.
        SetWindowPos(st.window, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The program works off what the resize caused before the controls are measured.
        st.settle();
        expect_layout(st, ("after resizing the window to " + std::to_string(s.cx) + "x" + std::to_string(s.cy)).c_str());
    }
}

}  // namespace
}  // namespace e2e
