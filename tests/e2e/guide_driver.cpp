// Takes the pictures of the operator's guide: the real progtool.exe on
// simulated adapters, driven through its window, one PNG per scene and beside
// it a text file with what the picture shows (message list or dialog text).
//
//   progtool_guide PROGTOOL_EXE FTD2XX_DLL WORK_DIR OUT_DIR [CLOCK_FILE]
//
// CLOCK_FILE, when given, is the file a fixed clock is read from (libfaketime's
// FAKETIME_TIMESTAMP_FILE, set for the whole Wine command): the guide stops
// the station's clock at a fixed time and moves it on by the two seconds of a
// Program run while the station waits, so serial number and elapsed time are
// the same in every build. Unix paths are taken as paths on Wine's Z: drive.
// Run by scripts/release.sh.
#include "station.h"

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using e2e::fs::path;

// Where the simulated adapter sits: location 0x121 (289). After a good run
// it is replaced by a fresh adapter, and the next open fails with status 2
// (device not found), which is what the driver says when the port is empty.
const char* const kScenario =
    "device loc=0x121 serial=\"FT000001\" replace_after_programming\n"
    "fail FT_OpenEx status=2 call=3\n";
// Counting the devices fails with status 2; the count is left at 0.
const char* const kListFailScenario =
    "device loc=0x121 serial=\"FT000001\"\n"
    "fail FT_CreateDeviceInfoList status=2 every count=0\n";
const char* const kRunStart = "2025-03-03 08:00:00";
const char* const kRunEnd = "2025-03-03 08:00:02";  // the run's 2 s wait later
const char* const kBadLocation = "28g";

struct Guide {
    path out;
    path clock;
};

// Ends the guide; the stations on the way out are ended with it.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

void set_clock(const Guide& g, const char* when) {
    if (g.clock.empty()) return;
    e2e::write_file(g.clock, std::string(when) + "\n");
}

// The caret blinks, so a picture taken at any moment shows it or not. Of the
// pictures taken over more than one blink period the lowest (std::set order)
// is kept: the same one in every build.
void picture(const Guide& g, HWND w, const std::string& name, const std::vector<std::string>& shown) {
    const path file = g.out / (name + ".png");
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        if (!ui::screenshot(w, file.wstring())) fail("no picture of " + name);
        seen.insert(e2e::read_file(file));
        Sleep(100);
    }
    e2e::write_file(file, *seen.begin());
    e2e::write_file(g.out / (name + ".txt"), ui::join_lines(shown) + "\n");
    std::printf("guide: %s.png\n", name.c_str());
    std::fflush(stdout);
}

// The dialog the last click opened: its picture, then OK.
void dialog_picture(const Guide& g, e2e::Station& st, const std::string& name) {
    auto d = st.wait_dialog();
    if (!d) fail("no dialog for " + name);
    picture(g, d->hwnd, name, {d->caption, d->text});
    if (!ui::press_dialog_button(d->hwnd, "OK") || !ui::wait_gone(d->hwnd, 5000)) fail("the dialog of " + name + " did not close");
    st.settle();
}

bool trace_has(const e2e::Station& st, const std::string& call) {
    for (const auto& c : st.trace_calls())
        if (c == call) return true;
    return false;
}

void working_station(const Guide& g) {
    set_clock(g, kRunStart);
    e2e::Station st(kScenario);
    if (!st.ok()) fail("the station did not start: " + st.failure());
    picture(g, st.window, "start", st.lines());

    st.init();
    if (!st.program_enabled()) fail("INIT found no port");
    picture(g, st.window, "init", st.lines());

    // The clock moves on while the station waits after the port cycle.
    ui::click_async(st.program_btn);
    if (!ui::wait_until([&] { return trace_has(st, "FT_CyclePort"); }, 10000)) fail("the run did not reach the port cycle");
    set_clock(g, kRunEnd);
    st.settle();
    if (!g.clock.empty() && st.lines().back() != "Elappsed time: 2") fail("the clock moved too late: " + st.lines().back());
    picture(g, st.window, "good_run", st.lines());

    st.click(st.program_btn);
    picture(g, st.window, "failed_run", st.lines());

    ui::set_text(st.loc_edit, ui::widen(kBadLocation));
    ui::click_async(st.program_btn);
    dialog_picture(g, st, "conversion_error");
    if (!st.close()) fail("the station did not end");
}

void list_error_station(const Guide& g) {
    e2e::Station st(kListFailScenario);
    if (!st.ok()) fail("the station did not start: " + st.failure());
    ui::click_async(st.init_btn);
    dialog_picture(g, st, "list_error");
    // Whatever else the INIT shows is not part of the guide.
    while (auto d = st.wait_dialog(2000)) {
        ui::press_dialog_button(d->hwnd, "OK");
        ui::wait_gone(d->hwnd, 5000);
    }
    if (!st.close()) fail("the station did not end");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: progtool_guide PROGTOOL_EXE FTD2XX_DLL WORK_DIR OUT_DIR [CLOCK_FILE]\n");
        return 2;
    }
    e2e::Paths& p = e2e::paths();
    p.progtool_exe = e2e::path_argument(argv[1]);
    p.driver_dll = e2e::path_argument(argv[2]);
    p.work_root = e2e::path_argument(argv[3]);
    Guide g{e2e::path_argument(argv[4]), argc > 5 ? e2e::path_argument(argv[5]) : path()};
    std::error_code ec;
    e2e::fs::create_directories(p.work_root, ec);
    e2e::fs::create_directories(g.out, ec);

    try {
        working_station(g);
        list_error_station(g);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guide: %s\n", e.what());
        return 1;
    }
    return 0;
}
