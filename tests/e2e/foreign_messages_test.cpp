// Messages that carry a window handle, from anyone: click notifications with
// a sender that is not one of the window's own buttons, national letters with
// Alt, and the default frame that shows which button Enter presses.
#include "driver_failures.h"
#include "e2e_test.h"
#include "station_controls.h"

namespace e2e {
namespace {

// A window of this (another) process whose window data holds rubbish, as any
// program's window may: a station that followed a sender's data would jump.
class ForeignWindow {
public:
    ForeignWindow() {
        hwnd_ = CreateWindowExW(0, L"STATIC", L"foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, static_cast<LONG_PTR>(0x41414141));
    }
    ~ForeignWindow() { DestroyWindow(hwnd_); }
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_;
};

// A handle that names no window any more.
HWND dead_handle() {
    HWND w = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(w);
    return w;
}

struct Sender {
    const char* name;
    HWND hwnd;
};

std::vector<Sender> foreign_senders(const Station& st, const ForeignWindow& foreign) {
    return {{"the window itself", st.window},     {"the desktop", GetDesktopWindow()},
            {"the message list", st.memo},        {"the location label", st.loc_label},
            {"another program's window", foreign.hwnd()}, {"a handle that names nothing", dead_handle()},
            {"no handle", nullptr}};
}

// Every notification code a sender might claim, clicks among them.
constexpr WORD kCodes[] = {BN_CLICKED, BN_DOUBLECLICKED, EN_CHANGE, EN_SETFOCUS, 1, 0xFFFF};

TEST(ForeignSenders, NotificationsFromAnyOtherWindowAreIgnored) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    ForeignWindow foreign;
    for (bool after_init : {false, true}) {
        SCOPED_TRACE(after_init ? "after INIT" : "at start");
        if (after_init) {
            st.init();
            ASSERT_TRUE(st.program_enabled()) << show(st.lines());
        }
        const std::vector<std::string> lines = st.lines();
        const std::string log = st.log_content();
        for (const Sender& sender : foreign_senders(st, foreign)) {
            SCOPED_TRACE(sender.name);
            const LPARAM from = reinterpret_cast<LPARAM>(sender.hwnd);
            for (WORD code : kCodes) {
                PostMessageW(st.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(st.program_btn), code), from);
                PostMessageW(st.window, WM_COMMAND, MAKEWPARAM(0, code), from);
            }
            PostMessageW(st.window, WM_CTLCOLORSTATIC, 0, from);
            PostMessageW(st.window, WM_CTLCOLOREDIT, 0, from);
            ASSERT_TRUE(st.settle()) << "the station does not answer";
            ASSERT_TRUE(st.process().running()) << "the station is gone";
            EXPECT_EQ(st.lines(), lines) << show(st.lines());
            EXPECT_EQ(st.trace_calls(), after_init ? driver_failures::kListCalls : std::vector<std::string>{})
                << "no driver call:" << show(st.trace());
            EXPECT_EQ(st.log_content(), log);
            EXPECT_EQ(st.program_enabled(), after_init);
            EXPECT_FALSE(st.has_dialog());
        }
    }
}

// Alt and a letter whose UTF-16 code ends in the byte of "C": Cyrillic u,
// Arabic qaf, Thai sara ue, Romanian t with cedilla; and letters that the
// ANSI code page's best fit turns into "c": fullwidth c, c with acute, c
// with caron. Posted and sent, to the window and to its controls. Only C
// itself closes.
TEST(NationalAlt, LettersEndingInTheByteOfCKeepTheStationOpen) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    st.init();
    ASSERT_TRUE(st.program_enabled()) << show(st.lines());
    const std::vector<std::string> lines = st.lines();
    const std::pair<const char*, HWND> targets[] = {
        {"INIT (focused)", st.focus()}, {"Memo1", st.memo}, {"LocEdit", st.loc_edit}, {"the window", st.window}};
    for (auto [name, target] : targets) {
        for (WPARAM letter : {0x0443, 0x0643, 0x0E43, 0x0163, 0xFF43, 0x0107, 0x010D}) {
            PostMessageW(target, WM_SYSCHAR, letter, 0x20000001);  // Alt held, repeat count 1
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(target, WM_SYSCHAR, letter, 0x20000001, SMTO_ABORTIFHUNG, 5000, &ignored);
        }
        st.settle();
        // A close takes a moment to end the process: wait for it rather than look once.
        ASSERT_FALSE(st.process().wait_exit(500).has_value()) << "a national letter sent to " << name
                                                              << " closed the station";
    }
    EXPECT_EQ(st.lines(), lines) << "no button answered" << show(st.lines());
    EXPECT_EQ(st.trace_calls(), driver_failures::kListCalls);
    ui::send_chord(st.window, {VK_MENU}, 'C');
    auto code = st.process().wait_exit(10000);
    ASSERT_TRUE(code.has_value()) << "Alt+C no longer closes";
    EXPECT_EQ(*code, 0u);
}

bool framed(HWND button) { return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// As the system's dialogs draw it: the focused button carries the thick
// default frame, Program whenever the focus is in the box or the list.
TEST(DefaultFrame, FollowsTheFocusedButton) {
    Station st(one_device(0x121));
    ASSERT_STARTED(st);
    auto framed_names = [&] {
        std::string names;
        for (const StationControl& c : kStationControls)
            if (std::wstring_view(c.query.cls) == L"Button" && framed(st.control(c.name)))
                names += std::string(names.empty() ? "" : ",") + c.name;
        return names;
    };
    EXPECT_EQ(framed_names(), "Program") << "at start, focus on " << st.focus_name();
    st.init();
    ASSERT_EQ(st.focus(), st.init_btn) << st.focus_name();
    EXPECT_EQ(framed_names(), "INIT") << "Enter runs INIT now";
    // Round the window once: a button takes the frame, the box and the list leave it on Program.
    const std::vector<std::string> round = tab_round_of_table("INIT", {});
    for (size_t i = 1; i + 1 < round.size(); ++i) {
        const std::string& focus = round[i];
        const bool button = std::wstring_view(kStationControls[*station_control_row(focus)].query.cls) == L"Button";
        st.key(VK_TAB);
        ASSERT_EQ(st.focus_name(), focus);
        EXPECT_EQ(framed_names(), button ? focus : "Program") << "focus on " << focus;
    }
}

}  // namespace
}  // namespace e2e
