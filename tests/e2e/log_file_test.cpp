// The log file's bytes as a whole, after a session of INIT and programming.
#include "e2e_test.h"
#include "expected_texts.h"

namespace e2e {
namespace {

using namespace expected_texts;

TEST(LogFile, HoldsExactlyTheLinesOfTheSessionEndingInCrLf) {
    // A serial number with line breaks and a byte above 0x7F: the breaks are
    // escaped so that they cannot forge a line, the other byte is kept.
    Station st("device loc=0x121 serial=\"A\\r\\nB\\xe9\" replace_after_programming\n");
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    st.click(st.program_btn);
    ASSERT_FALSE(st.has_dialog());
    auto lines = st.lines();
    ASSERT_FALSE(lines.empty());
    std::string sn = lines.back().find(kElapsed) == 0 && lines.size() >= 2
                         ? text_after(kProgrammedOk, lines[lines.size() - 2])
                         : std::string();
    ASSERT_EQ(serial_value(sn) >= 0, true) << show(lines);
    // Until the program ends, the log is held against every other writer;
    // reading it is allowed (the line's record report may run meanwhile).
    EXPECT_EQ(open_error(st.log_files().at(0)), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(open_error(st.log_files().at(0), GENERIC_READ), 0u);
    // And each line is on the disk when its write returns, to survive a power cut.
    EXPECT_EQ(ui::handle_writes_through(st.process(), st.log_files().at(0).wstring()), std::optional<bool>(true))
        << "the station's handle to its log does not write through (nothing: no handle to it found)";
    ASSERT_EQ(st.close(), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("289") + record("A\\x0D\\x0AB\xe9", sn));
}

}  // namespace
}  // namespace e2e
