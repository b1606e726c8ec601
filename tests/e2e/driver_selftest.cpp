// The UI driver checked on a window program of our own (fixture/fixture.cpp),
// so that a failure in the station's tests points at the station, not at the
// driver.
#include "e2e_test.h"

namespace e2e {
namespace {

// The running fixture program with the handles of its controls. When the window does not come up,
// the constructor returns early with every handle null and the reason in failure, so each test
// asserts window before it uses anything else.
struct Fixture {
    ui::Process process;
    HWND window = nullptr, list = nullptr, edit = nullptr, append = nullptr, box = nullptr, close = nullptr;
    std::string failure;  // why the window is missing

    // Each instance gets a fresh working folder; env holds name and value pairs for the new
    // process.
    explicit Fixture(std::vector<std::pair<std::wstring, std::wstring>> env = {}) {
        ui::LaunchOptions o;
        o.exe = paths().fixture_exe.wstring();
        o.cwd = fresh_work_dir().wstring();
        o.env = std::move(env);
        process = ui::Process(o);
        constexpr DWORD kWindowWaitMs = 30000;
        window = ui::wait_top_window(process.pid(), L"Driver Fixture", kWindowWaitMs);
        if (!window) {
            failure = "the fixture " + process.why_no_window(kWindowWaitMs);
            return;
        }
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
    ASSERT_TRUE(f.window) << f.failure;
    ASSERT_TRUE(f.list && f.edit && f.append && f.box && f.close);
    EXPECT_EQ(ui::window_pid(f.window), f.process.pid());
    // The empty middle line shows that splitting keeps blank lines, which the station's message
    // list has too.
    EXPECT_EQ(f.lines(), (std::vector<std::string>{"first line", "", "third line"}));
    EXPECT_EQ(ui::text_a(f.edit), "0");

    SIZE client = ui::client_size(f.window);
    EXPECT_EQ(client.cx, 525);
    EXPECT_EQ(client.cy, 477);
    // The place is relative to the window's client area, so it does not depend on where the window
    // stands on the screen.
    RECT r = ui::rect_in_client(f.list, f.window);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST(DriverSelfTest, SetsTextClicksAndTypes) {
    Fixture f;
    ASSERT_TRUE(f.window && f.edit && f.append) << f.failure;
    ui::set_text(f.edit, L"42");
    ui::click(f.append);  // sent: back when the handler is done
    EXPECT_EQ(f.lines().back(), "appended 42");

    // Keys go through the program's own message loop: Tab moves the focus,
    // typed characters reach the edit, Enter there presses the default button.
    SetForegroundWindow(f.window);
    ui::settle(f.window);
    // End puts the caret behind "42"; typed at the start, the 7 would give "742" instead of "427".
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
    ASSERT_TRUE(f.window && f.append && f.box && f.close) << f.failure;
    EXPECT_EQ(ui::focus_of(f.window), f.list) << "first focus";
    ui::click(f.append);
    EXPECT_EQ(ui::focus_of(f.window), f.append) << "a click focuses the button";
    ui::press(f.window, VK_TAB);
    EXPECT_EQ(ui::focus_of(f.window), f.box);
    ui::press(f.window, VK_TAB);
    EXPECT_EQ(ui::focus_of(f.window), f.close);
}

// Answers the same box in two ways, by pressing a button found by its caption and by sending the
// dialog a command id, and tells the answers apart by the line the fixture appends.
TEST(DriverSelfTest, ReadsAndAnswersAMessageBox) {
    Fixture f;
    ASSERT_TRUE(f.window && f.box) << f.failure;
    // The box is modal: a sent click would come back only after the box was answered, and the test
    // would never reach the answer.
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
    // The line is appended after the box has closed, so the window has to settle before the list
    // is read.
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

// One value checks both directions: the 7 goes in through the environment and has to come back as
// the exit code.
TEST(DriverSelfTest, PassesEnvironmentAndReadsExitCode) {
    Fixture f(std::vector<std::pair<std::wstring, std::wstring>>{{L"FIXTURE_EXIT_CODE", L"7"}});
    ASSERT_TRUE(f.window && f.close) << f.failure;
    ui::click_async(f.close);
    EXPECT_EQ(f.process.wait_exit(10000), std::optional<DWORD>(7));
}

// Reads back what the screenshot wrote: the PNG chunks with their CRCs, and
// the image rows out of the stored deflate blocks.
struct Png {
    // Empty when the picture was read; otherwise the other fields are not to be used.
    std::string problem;
    unsigned width = 0, height = 0;
    std::string rows;
};

Png failed(const std::string& problem) {
    Png png;
    png.problem = problem;
    return png;
}

// Big-endian, as PNG stores its numbers: 00 00 02 0D gives 2 * 256 + 13 = 525. A read past the end
// throws from at() and so fails the test.
unsigned be32(const std::string& s, size_t at) {
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
    return v;
}

// Walks the chunks, checks each CRC, takes the size from IHDR and joins the IDAT data, then
// unpacks that. It reads stored blocks only and does not check the zlib checksum, so it suits this
// screenshot writer, not PNG files in general.
Png read_png(const std::string& bytes) {
    Png png;
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return failed("no PNG signature");
    std::string z;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 bytes is the smallest.
    // IHDR at 8 with 13 data bytes has its CRC at 29, and the next chunk starts at 33.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const unsigned length = be32(bytes, at);
        // Type and data together, because the CRC covers both but not the length.
        const std::string body = bytes.substr(at + 4, 4 + size_t(length));
        unsigned crc = 0xFFFFFFFFu;  // bit by bit, independent of the writer's table
        for (unsigned char c : body) {
            crc ^= c;
            // The subtraction makes a mask of all ones when the low bit is set and zero otherwise,
            // so the polynomial is applied only for a set bit.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        if (~crc != be32(bytes, at + 8 + length)) return failed("bad CRC in chunk " + body.substr(0, 4));
        const std::string type = body.substr(0, 4), data = body.substr(4);
        if (type == "IHDR") {
            png.width = be32(data, 0);
            png.height = be32(data, 4);
            // The five bytes after the size: bit depth 8, colour type 2 (RGB), then compression,
            // filter and interlace methods, all 0.
            if (data.substr(8) != std::string("\x08\x02\x00\x00\x00", 5)) return failed("not 8-bit RGB");
        } else if (type == "IDAT") {
            // One zlib stream may be spread over several IDAT chunks, with block borders anywhere,
            // so it is joined before it is unpacked.
            z += data;
        }
        at += 12 + length;
    }
    if (z.size() < 6 || z[0] != '\x78') return failed("no zlib stream");
    // Starts behind the two-byte zlib header. A stored block has a header byte, a little-endian
    // length, that length's complement and then the raw bytes: length bytes 34 12 mean 0x1234, or
    // 4660 bytes, from at + 5.
    for (size_t at = 2; at + 5 <= z.size();) {
        const unsigned n = static_cast<unsigned char>(z[at + 1]) | static_cast<unsigned char>(z[at + 2]) << 8;
        png.rows += z.substr(at + 5, n);
        if (z[at] & 1) break;  // the last block
        at += 5 + n;
    }
    return png;
}

TEST(DriverSelfTest, TakesAScreenshotAsPng) {
    Fixture f;
    ASSERT_TRUE(f.window);
    fs::path file = fresh_work_dir("shot") / "fixture.png";
    ASSERT_TRUE(ui::screenshot(f.window, file.wstring()));
    Png png = read_png(read_file(file));
    ASSERT_EQ(png.problem, "");
    RECT r{};
    // The picture covers the whole window with its frame and title bar, so it is compared with the
    // window rectangle, not the client size.
    GetWindowRect(f.window, &r);
    EXPECT_EQ(png.width, unsigned(r.right - r.left));
    EXPECT_EQ(png.height, unsigned(r.bottom - r.top));
    // Each row is one filter byte and three bytes per pixel: a 2 by 2 picture would take 2 * (1 +
    // 6) = 14 bytes.
    ASSERT_EQ(png.rows.size(), size_t(png.height) * (1 + size_t(png.width) * 3));
    std::string pixels;
    // Leaves out the filter byte in front of each row, since a non-zero one would make a black
    // picture pass the check below.
    for (size_t y = 0; y < png.height; ++y) pixels += png.rows.substr(y * (1 + png.width * 3) + 1, png.width * 3);
    EXPECT_NE(pixels.find_first_not_of('\0'), std::string::npos) << "the picture is all black";
}

}  // namespace
}  // namespace e2e
