// The error dialog's title on a double-byte system (code page 932): the whole
// program file name, though the second byte of a character may be 0x5C, the
// byte of a backslash. Runs where the session's code page is 932
// (scripts/wine_session.sh runs it so); skipped elsewhere unless
// E2E_REQUIRE_CP932 asks for it.
#include <cstdlib>

#include "e2e_test.h"

namespace e2e {
namespace {

class CodePage932 : public testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        if (GetACP() == 932) return;
        if (std::getenv("E2E_REQUIRE_CP932")) FAIL() << "the code page is " << GetACP() << ", not 932";
        GTEST_SKIP() << "the code page is " << GetACP() << ", not 932";
    }
};

TEST_P(CodePage932, DialogTitleIsTheWholeFileNameWithoutItsExtension) {
    const std::wstring name = GetParam();
    StationOptions o;
    o.scenario = one_device(0x121);
    o.start = false;
    o.exe_name = name + L".exe";
    Station st(o);
    ASSERT_TRUE(st.ok()) << st.failure();
    write_file(st.dir() / "logs", "in the way");  // INIT cannot create its log: the standard error dialog
    ASSERT_TRUE(st.launch()) << st.failure();
    auto dialog = st.click_expect_dialog(st.init_btn);
    ASSERT_TRUE(dialog) << "no error dialog; lines:" << show(st.lines());
    EXPECT_EQ(ui::text_of(dialog->hwnd), name);
}

// "ソフト書込" and "表示": the first character of each ends in 0x5C in code page 932.
INSTANTIATE_TEST_SUITE_P(, CodePage932,
                         testing::Values(L"\u30bd\u30d5\u30c8\u66f8\u8fbc", L"\u8868\u793a"),
                         [](const testing::TestParamInfo<const wchar_t*>& i) {
                             return std::string(i.index == 0 ? "Software" : "Display");
                         });

}  // namespace
}  // namespace e2e
