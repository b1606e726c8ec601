// A failing device-list call during INIT: the modal error dialog with the
// call's name and the text for its status, one per failing call, in call
// order; INIT goes on once the operator has closed it.
#include "e2e_test.h"
#include "expected_texts.h"

namespace e2e {
namespace {

struct ListErrorCase {
    const char* name;
    const char* scenario;
    std::vector<std::string> messages;  // dialogs expected, in order
};

class ListCallFails : public testing::TestWithParam<ListErrorCase> {};

TEST_P(ListCallFails, ShowsOneErrorDialogPerFailedCallThenGoesOn) {
    const ListErrorCase& c = GetParam();
    Station st(c.scenario);
    ASSERT_STARTED(st);
    ui::click_async(st.init_btn);
    for (size_t i = 0; i < c.messages.size(); ++i) {
        auto d = st.wait_dialog();
        ASSERT_TRUE(d) << "dialog " << i + 1 << " of " << c.messages.size() << " did not appear";
        EXPECT_EQ(d->caption, "Error");
        EXPECT_EQ(d->text, c.messages[i]) << "dialog " << i + 1;
        EXPECT_EQ(d->buttons, std::vector<std::string>{"OK"});
        // The window takes no input while the dialog is up.
        EXPECT_FALSE(IsWindowEnabled(st.window)) << "the dialog must be modal";
        ASSERT_TRUE(ui::press_dialog_button(d->hwnd, "OK"));
        ASSERT_TRUE(ui::wait_gone(d->hwnd, 5000));
    }
    st.settle();
    EXPECT_FALSE(st.has_dialog()) << "more dialogs than expected";
    // Both list calls are made, the second also when the first failed.
    EXPECT_EQ(st.trace_calls(), (std::vector<std::string>{"FT_CreateDeviceInfoList", "FT_GetDeviceInfoList"}));
    // The scenarios leave no FT-X entry to find: INIT ends with the not-found report.
    EXPECT_EQ(added_lines(st.lines()), expected_texts::kPortNotFound) << show(st.lines());
    EXPECT_FALSE(st.program_enabled());
    EXPECT_EQ(st.loc_text(), "0");
    EXPECT_TRUE(st.log_files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , ListCallFails,
    testing::Values(
        ListErrorCase{"CountDeviceNotFound", "device loc=0x121\nfail FT_CreateDeviceInfoList status=2 every count=0\n",
                      {"FT_CreateDeviceInfoList - Device not found..."}},
        ListErrorCase{"ListNotOpenedForEraseHasNoDash", "fail FT_GetDeviceInfoList status=8 every\n",
                      {"FT_GetDeviceInfoList Device not opened for erase..."}},
        ListErrorCase{"CountOtherError17", "fail FT_CreateDeviceInfoList status=17 every count=0\n",
                      {"FT_CreateDeviceInfoList - Other error ..."}},
        ListErrorCase{"Status18GivesEmptyMessage", "fail FT_CreateDeviceInfoList status=18 every count=0\n", {""}},
        ListErrorCase{"LargeStatusGivesEmptyMessage", "fail FT_GetDeviceInfoList status=0x80000000 every\n", {""}},
        ListErrorCase{"BothFailTwoDialogsCountFirst",
                      "fail FT_CreateDeviceInfoList status=4 every count=0\nfail FT_GetDeviceInfoList status=10 every\n",
                      {"FT_CreateDeviceInfoList - General IO error...", "FT_GetDeviceInfoList - Failed to write..."}}),
    [](const testing::TestParamInfo<ListErrorCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace e2e
