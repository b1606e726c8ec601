// The location box's text as Program reads it: accepted spellings reach the
// driver as the same 32 bits; rejected ones end in the standard error dialog
// before anything is called, added or logged.
#include "e2e_test.h"
#include "expected_texts.h"

namespace e2e {
namespace {

using namespace expected_texts;

struct Accepted {
    std::string text;
    const char* loc;  // as FT_OpenEx receives it in the trace
};

// Read alike by both programs.
const std::vector<Accepted> kAcceptedByBoth = {
    {"289", "0x00000121"},     {"  289", "0x00000121"},   {"\t289", "0x00000121"},
    {"+289", "0x00000121"},    {"0000289", "0x00000121"}, {"$121", "0x00000121"},
    {"x121", "0x00000121"},    {"0X121", "0x00000121"},   {"0xaBc", "0x00000abc"},
    {"&441", "0x00000121"},    {"%101", "0x00000005"},    {"-1", "0xffffffff"},
    {"$FFFFFFFF", "0xffffffff"}, {"%" + std::string(32, '1'), "0xffffffff"},
    {"&37777777777", "0xffffffff"}, {"2147483647", "0x7fffffff"}, {"-2147483648", "0x80000000"},
    {std::string(252, '0') + "289", "0x00000121"},  // 255 characters
};
const std::vector<std::string> kRejectedByBoth = {
    "", "abc", "12 ", "0x", " ", "+", "-", "$", "%", "&", "1 2", "12a", "%102", "&8", "$G",
    "9223372036854775808", "18446744073709551616", "$10000000000000000", "\xb2\xb3",
    std::string(253, '0') + "289",  // 256 characters
};

// progtool reads 64-bit numbers and keeps their low 32 bits; progtool32 reads
// 32-bit numbers: up to 2147483647 in decimal (2147483648 after "-") and up
// to FFFFFFFF in the other bases.
const std::vector<std::string> kBeyond32Bits = {
    "4294967295", "4294967585", "2147483648", "-2147483649", "9223372036854775807", "-9223372036854775808",
    "$100000000", "$FFFFFFFFFFFFFFFF", "%1" + std::string(32, '0'), "&40000000000",
};
const std::vector<Accepted> kBeyond32BitsIn64 = {
    {"4294967295", "0xffffffff"}, {"4294967585", "0x00000121"}, {"2147483648", "0x80000000"},
    {"-2147483649", "0x7fffffff"}, {"9223372036854775807", "0xffffffff"}, {"-9223372036854775808", "0x00000000"},
    {"$100000000", "0x00000000"}, {"$FFFFFFFFFFFFFFFF", "0xffffffff"}, {"%1" + std::string(32, '0'), "0x00000000"},
    {"&40000000000", "0x00000000"},
};

std::vector<Accepted> accepted_texts() {
    auto all = kAcceptedByBoth;
    if (!paths().program_is_32bit) all.insert(all.end(), kBeyond32BitsIn64.begin(), kBeyond32BitsIn64.end());
    return all;
}
std::vector<std::string> rejected_texts() {
    auto all = kRejectedByBoth;
    if (paths().program_is_32bit) all.insert(all.end(), kBeyond32Bits.begin(), kBeyond32Bits.end());
    return all;
}

TEST(LocationText, AcceptedTextsReachTheDriverAsTheSame32Bits) {
    // The adapter sits elsewhere, so every run ends quickly at the failed open.
    Station st(one_device(0x200));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    for (const auto& c : accepted_texts()) {
        SCOPED_TRACE("text [" + c.text + "]");
        ui::set_text(st.loc_edit, ui::widen(c.text));
        ASSERT_EQ(st.loc_text(), c.text);
        size_t opens = trace_lines_of(st, "FT_OpenEx").size();
        st.click(st.program_btn);
        ASSERT_FALSE(st.has_dialog()) << ui::read_dialog(ui::dialogs_of(st.process().pid()).front()).text;
        auto opened = trace_lines_of(st, "FT_OpenEx");
        ASSERT_EQ(opened.size(), opens + 1);
        EXPECT_EQ(trace_field(opened.back(), "loc"), c.loc) << opened.back();
        auto lines = st.lines();
        EXPECT_EQ(lines.back(), "Open device command failed: 2");
        EXPECT_EQ(st.loc_text(), c.text) << "the run leaves the box alone";
    }
}

TEST(LocationText, RejectedTextsShowTheErrorDialogAndChangeNothing) {
    Station st(one_device(0x200));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled());
    const auto lines = st.lines();
    const auto trace = st.trace();
    for (const auto& text : rejected_texts()) {
        SCOPED_TRACE("text [" + text + "]");
        ui::set_text(st.loc_edit, ui::widen(text));
        auto d = st.click_expect_dialog(st.program_btn);
        ASSERT_TRUE(d) << "no error dialog; lines:" << show(st.lines());
        EXPECT_EQ(d->caption, "progtool");
        EXPECT_EQ(d->text, error_dialog_text("\"" + text + "\" is an invalid integer."));
        EXPECT_EQ(d->buttons, (std::vector<std::string>{"OK", "Cancel"}));
        ASSERT_TRUE(ui::press_dialog_button(d->hwnd, "OK"));
        ASSERT_TRUE(ui::wait_gone(d->hwnd, 5000));
        st.settle();
        EXPECT_TRUE(st.process().running());
        EXPECT_EQ(st.lines(), lines);
        EXPECT_EQ(st.trace(), trace) << "no driver call for a rejected text";
        EXPECT_TRUE(st.program_enabled());
        EXPECT_EQ(st.loc_text(), text);
    }
    // Cancel ends the program; the log holds its first line only.
    ui::set_text(st.loc_edit, L"abc");
    auto d = st.click_expect_dialog(st.program_btn);
    ASSERT_TRUE(d);
    ASSERT_TRUE(ui::press_dialog_button(d->hwnd, "Cancel"));
    EXPECT_EQ(st.process().wait_exit(10000), std::optional<DWORD>(0));
    EXPECT_EQ(st.log_content(), log_started_line("512"));
}

}  // namespace
}  // namespace e2e
