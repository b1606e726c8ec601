// Shows the station at work on simulated adapters: starts progtool.exe in a
// fresh folder, presses INIT, then programs three adapters with Enter, slowly
// enough for a person to follow, prints the message list, saves a screenshot,
// closes the window and prints the log file.
//
//   progtool_demo PROGTOOL_EXE FTD2XX_DLL SCENARIO WORK_DIR SCREENSHOT_PNG [PAUSE_MS [click]]
//
// With "click", Program is clicked instead of Enter pressed: two demos at once
// share one keyboard focus, but each can click its own button.
// Unix paths are taken as paths on Wine's Z: drive. Run by scripts/demo.sh.
#include "station.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void say(const std::string& text) {
    std::printf("demo: %s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: progtool_demo PROGTOOL_EXE FTD2XX_DLL SCENARIO WORK_DIR SCREENSHOT_PNG [PAUSE_MS]\n");
        return 2;
    }
    e2e::Paths& p = e2e::paths();
    p.progtool_exe = e2e::path_argument(argv[1]);
    p.driver_dll = e2e::path_argument(argv[2]);
    const e2e::fs::path scenario = e2e::path_argument(argv[3]);
    p.work_root = e2e::path_argument(argv[4]);
    const e2e::fs::path shot = e2e::path_argument(argv[5]);
    const DWORD pause = argc > 6 ? DWORD(std::atoi(argv[6])) : 1500;
    const bool click = argc > 7 && std::string(argv[7]) == "click";

    std::error_code ec;
    e2e::fs::create_directories(p.work_root, ec);
    const std::string scenario_text = e2e::read_file(scenario);
    if (scenario_text.empty()) {
        std::fprintf(stderr, "demo: cannot read the scenario %s\n", scenario.string().c_str());
        return 2;
    }

    e2e::Station st(scenario_text);
    if (!st.ok()) {
        std::fprintf(stderr, "demo: the station did not start: %s\n", st.failure().c_str());
        return 1;
    }
    say("station started in " + st.dir().string());
    Sleep(pause);

    say("INIT: looking for the adapter");
    st.init();
    Sleep(pause);
    if (!st.program_enabled()) {
        std::fprintf(stderr, "demo: INIT found no port\n");
        st.close();
        return 1;
    }

    // Into the location box, where Enter starts Program (the default button).
    ui::press(st.window, VK_TAB);
    for (int i = 1; i <= 3; ++i) {
        say(std::string(click ? "Program" : "Enter") + ": programming adapter " + std::to_string(i) +
            " (2 s or more: the wait after its power cycle)");
        if (click)
            ui::click_async(st.program_btn);
        else
            ui::post_key(ui::focus_of(st.window), VK_RETURN);
        st.settle();
        Sleep(pause);
    }

    std::printf("\n---- message list ----\n");
    for (const auto& line : st.lines()) std::printf("%s\n", line.c_str());
    std::printf("----------------------\n\n");

    if (ui::screenshot(st.window, shot.wstring()))
        say("screenshot saved");
    else
        say("screenshot failed");

    say("closing the window");
    auto code = st.close();
    if (!code) {
        std::fprintf(stderr, "demo: the station did not end\n");
        return 1;
    }

    // The logs as the station left them.
    for (const auto& f : st.log_files()) {
        std::printf("\n---- %s ----\n%s", f.string().c_str(), e2e::read_file(f).c_str());
        std::printf("----------------------\n");
    }
    say("station ended with exit code " + std::to_string(*code));
    return *code == 0 ? 0 : 1;
}
