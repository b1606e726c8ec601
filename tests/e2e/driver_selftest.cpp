// The UI driver checked on a window program of our own (fixture/fixture.cpp),
// so that a failure in the station's tests points at the station, not at the
// driver.
#include "e2e_test.h"

namespace e2e {
namespace {

struct Fixture {
    ui::Process process;
    HWND window = nullptr, list = nullptr, edit = nullptr, append = nullptr, box = nullptr, close = nullptr;

    explicit Fixture(std::vector<std::pair<std::wstring, std::wstring>> env = {}) {
        ui::LaunchOptions o;
        o.exe = paths().fixture_exe.wstring();
        o.cwd = fresh_work_dir().wstring();
        o.env = std::move(env);
        process = ui::Process(o);
        window = ui::wait_top_window(process.pid(), L"Driver Fixture", 30000);
        if (!window) return;
        ui::settle(window);
        list = ui::find_edit(window, true);
        edit = ui::find_edit(window, false);
        append = ui::find_button(window, L"Append");
        box = ui::find_button(window, L"Box");
        close = ui::find_button(window, L"&Close");
    }
    std::vector<std::string> lines() const { return ui::split_lines(ui::text_a(list)); }
};

TEST(DriverSelfTest, FindsWindowAndControlsAndReadsTheirPlaces) {
    Fixture f;
    ASSERT_TRUE(f.window) << "fixture window not found";
    ASSERT_TRUE(f.list && f.edit && f.append && f.box && f.close);
    EXPECT_EQ(ui::window_pid(f.window), f.process.pid());
    EXPECT_EQ(f.lines(), (std::vector<std::string>{"first line", "", "third line"}));
    EXPECT_EQ(ui::text_a(f.edit), "0");

    SIZE client = ui::client_size(f.window);
    EXPECT_EQ(client.cx, 525);
    EXPECT_EQ(client.cy, 477);
    RECT r = ui::rect_in_client(f.list, f.window);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST(DriverSelfTest, SetsTextClicksAndTypes) {
    Fixture f;
    ASSERT_TRUE(f.window && f.edit && f.append);
    ui::set_text(f.edit, L"42");
    ui::click(f.append);  // sent: back when the handler is done
    EXPECT_EQ(f.lines().back(), "appended 42");

    // Keys go through the program's own message loop: Tab moves the focus,
    // typed characters reach the edit, Enter there presses the default button.
    SetForegroundWindow(f.window);
    ui::settle(f.window);
    ui::post_key(f.edit, VK_END);
    ui::post_typing(f.edit, "7");
    ui::settle(f.window);
    EXPECT_EQ(ui::text_a(f.edit), "427");
    ui::post_key(f.edit, VK_RETURN);
    ui::settle(f.window);
    EXPECT_EQ(f.lines().back(), "appended 427");
}

TEST(DriverSelfTest, ClickFocusesTheButtonAndTabMovesOn) {
    Fixture f;
    ASSERT_TRUE(f.window && f.append && f.box && f.close);
    EXPECT_EQ(ui::focus_of(f.window), f.list) << "first focus";
    ui::click(f.append);
    EXPECT_EQ(ui::focus_of(f.window), f.append) << "a click focuses the button";
    ui::press(f.window, VK_TAB);
    EXPECT_EQ(ui::focus_of(f.window), f.box);
    ui::press(f.window, VK_TAB);
    EXPECT_EQ(ui::focus_of(f.window), f.close);
}

TEST(DriverSelfTest, ReadsAndAnswersAMessageBox) {
    Fixture f;
    ASSERT_TRUE(f.window && f.box);
    ui::click_async(f.box);
    HWND d = ui::wait_dialog(f.process.pid(), 10000);
    ASSERT_TRUE(d) << "no message box";
    ui::settle(d);
    auto info = ui::read_dialog(d);
    EXPECT_EQ(info.caption, "Fixture box");
    EXPECT_EQ(info.text, "Question text");
    EXPECT_EQ(info.buttons, (std::vector<std::string>{"OK", "Cancel"}));
    ASSERT_TRUE(ui::press_dialog_button(d, "Cancel"));
    ASSERT_TRUE(ui::wait_gone(d, 5000));
    ui::settle(f.window);
    EXPECT_EQ(f.lines().back(), "box: Cancel");

    ui::click_async(f.box);
    d = ui::wait_dialog(f.process.pid(), 10000);
    ASSERT_TRUE(d);
    ui::dialog_command(d, IDOK);
    ASSERT_TRUE(ui::wait_gone(d, 5000));
    ui::settle(f.window);
    EXPECT_EQ(f.lines().back(), "box: OK");
}

TEST(DriverSelfTest, PassesEnvironmentAndReadsExitCode) {
    Fixture f(std::vector<std::pair<std::wstring, std::wstring>>{{L"FIXTURE_EXIT_CODE", L"7"}});
    ASSERT_TRUE(f.window && f.close);
    ui::click_async(f.close);
    EXPECT_EQ(f.process.wait_exit(10000), std::optional<DWORD>(7));
}

TEST(DriverSelfTest, TakesAScreenshot) {
    Fixture f;
    ASSERT_TRUE(f.window);
    fs::path bmp = fresh_work_dir("shot") / "fixture.bmp";
    ASSERT_TRUE(ui::screenshot(f.window, bmp.wstring()));
    std::string bytes = read_file(bmp);
    ASSERT_GT(bytes.size(), 525u * 477u * 3u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_NE(bytes.find_first_not_of('\0', 54), std::string::npos) << "the picture is all black";
}

}  // namespace
}  // namespace e2e
