// The station killed in the middle of a series of runs: every log line
// written before the kill is in the file, since each one went straight to
// the operating system.
#include "e2e_test.h"
#include "expected_texts.h"

namespace e2e {
namespace {

using namespace expected_texts;

TEST(KillSafety, LogKeepsEveryLineWrittenBeforeTheKill) {
    Station st(one_device(0x121, "serial=\"FT000001\" replace_after_programming"));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    st.click(st.program_btn);
    st.click(st.program_btn);

    // The third run: killed while it waits for the adapter to come back.
    ui::click_async(st.program_btn);
    ASSERT_TRUE(ui::wait_until([&] { return st.trace_calls().size() >= 2 + 3 * 8 - 4; }, 10000))
        << "the third run did not reach its port cycle";
    st.process().kill();
    ASSERT_TRUE(st.process().wait_exit(10000).has_value());

    std::vector<std::string> logged = ui::split_lines(st.log_content(), false);
    ASSERT_EQ(logged.size(), 6u) << show(logged);
    EXPECT_EQ(logged[0], log_started("289"));
    EXPECT_EQ(logged[1], old_sn("FT000001"));
    EXPECT_EQ(logged[2].rfind(new_sn("VEK"), 0), 0u);
    EXPECT_EQ(logged[3], old_sn("FT000002"));
    EXPECT_EQ(logged[4].rfind(new_sn("VEK"), 0), 0u);
    EXPECT_EQ(logged[5], old_sn("FT000003")) << "the killed run's first line";
}

}  // namespace
}  // namespace e2e
