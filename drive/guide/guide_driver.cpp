// Takes the pictures of the operator's guide: performs the guide's steps on
// the real progtool.exe with simulated adapters, exactly as the guide words
// them, checks after each step what the step says the window shows, and
// writes one PNG per pictured step and beside it a text file with what the
// picture shows (message list or dialog text).
//
//   progtool_guide PROGTOOL_EXE FTD2XX_DLL WORK_DIR OUT_DIR PLAN [CLOCK_FILE]
//
// PLAN is written by tools/make_guide.py from package/guide.json: lines
// "scene NAME", "step NAME", "do ACTION", "expect KEY VALUE" and "shot". A
// claim that does not hold ends the run: a guide whose text says what the
// program does not do is not made.
//
// CLOCK_FILE, when given, is the file a fixed clock is read from (libfaketime's
// FAKETIME_TIMESTAMP_FILE, set for the whole Wine command, which writes its
// start time): the simulated library moves it on by the two seconds of a
// Program run inside each port cycle (FTSIM_CLOCK_FILE), so serial numbers and
// elapsed times are the same in every build, however loaded the machine.
// Unix paths are taken as paths on Wine's Z: drive. Run by scripts/release.sh.
//
// Every step has a time limit (GUIDE_STEP_LIMIT_SECONDS, default 180): a step
// not done by then ends the run with exit code 3 and a line naming its scene
// and step, the station stopped with it. Each step is named on standard output
// as it starts, so that even a run stopped from outside shows where it was.
#include "guide_actions.h"
#include "station.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {
// Names a station's folder (station.cpp): here the scene's, so that each
// scene's folder, logs and trace stay for a look afterwards.
extern std::function<std::string()> current_run_name;
}  // namespace e2e

namespace {

using e2e::fs::path;

// The simulated bench of each scene of the guide.
struct Scene {
    const char* scenario;
    bool logs_blocked;  // a file named "logs" where the log folder goes
};
const std::map<std::string, Scene> kScenes = {
    // One adapter at location 0x121 (289), replaced by a fresh one after each
    // good run; the fifth open finds the port empty (status 2).
    {"shift", {"device loc=0x121 serial=\"FT000001\" replace_after_programming\n"
               "fail FT_OpenEx status=2 call=5\n",
               false}},
    // Counting the devices fails with status 2; the count is left at 0.
    {"list_error", {"device loc=0x121 serial=\"FT000001\"\n"
                    "fail FT_CreateDeviceInfoList status=2 every count=0\n",
                    false}},
    {"log_error", {"device loc=0x121 serial=\"FT000001\"\n", true}},
};

const int kRunSeconds = 2;  // the wait of a Program run

// Ends the run when a step outlasts its limit: a wait that never ends (a
// dialog that never comes, a station that never answers) must fail the
// release by name, not hold it up. Waits on the real clock: the watchdog's
// own thread reads no wall clock.
class StepWatch {
public:
    explicit StepWatch(DWORD limit_ms) : limit_ms_(limit_ms), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        thread_ = std::thread([this] { watch(); });
    }
    ~StepWatch() {
        stop_ = true;
        SetEvent(wake_);
        thread_.join();
        CloseHandle(wake_);
    }
    StepWatch(const StepWatch&) = delete;
    StepWatch& operator=(const StepWatch&) = delete;

    // A step begins (or its time starts anew, under the same name): its name,
    // and the station it drives (stopped on expiry).
    void begin(const std::string& where, HANDLE station) {
        bool named = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            named = where != where_;
            where_ = where;
            station_ = station;
            ++step_;
        }
        if (named) {
            std::printf("guide: %s\n", where.c_str());
            std::fflush(stdout);
        }
        SetEvent(wake_);
    }

    std::string where() {
        std::lock_guard<std::mutex> lock(mutex_);
        return where_;
    }

private:
    void watch() {
        while (!stop_) {
            unsigned long long step = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                step = step_;
            }
            if (WaitForSingleObject(wake_, limit_ms_) == WAIT_OBJECT_0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_ || step != step_ || step == 0) continue;
            std::fprintf(stderr, "guide: %s: not done within %lu s; stopped\n", where_.c_str(),
                         static_cast<unsigned long>(limit_ms_ / 1000));
            std::fflush(stderr);
            if (station_) TerminateProcess(station_, 0xDEAD);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }

    const DWORD limit_ms_;
    HANDLE wake_;
    std::mutex mutex_;
    std::string where_;
    HANDLE station_ = nullptr;
    unsigned long long step_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The caret blinks, so a picture taken at any moment shows it or not. Of the
// pictures taken over more than one blink period the lowest (std::set order)
// is kept: the same one in every build.
void picture(const path& out, HWND w, const std::string& name, const std::vector<std::string>& shown) {
    const path file = out / (name + ".png");
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        if (!ui::screenshot(w, file.wstring())) throw std::runtime_error("no picture of " + name);
        seen.insert(e2e::read_file(file));
        Sleep(100);
    }
    e2e::write_file(file, *seen.begin());
    e2e::write_file(out / (name + ".txt"), ui::join_lines(shown) + "\n");
    std::printf("guide: %s.png\n", name.c_str());
    std::fflush(stdout);
}

// The window, or the dialog in front of it.
void shot(const path& out, e2e::Station& st, const std::string& name) {
    const auto dialogs = ui::dialogs_of(st.process().pid());
    if (dialogs.empty()) return picture(out, st.window, name, st.lines());
    const auto d = ui::read_dialog(dialogs.front());
    picture(out, d.hwnd, name, {d.caption, d.text});
}

// One scene: a station on its bench, started by the scene's first action.
struct SceneRun {
    std::unique_ptr<e2e::Station> station;
};

// The station alone runs on the stopped clock, which its simulated library
// moves on at each port cycle.
std::vector<std::pair<std::wstring, std::wstring>> clock_environment(const path& clock) {
    if (clock.empty()) return {};
    return {{L"FTSIM_CLOCK_FILE", clock.wstring()}, {L"FTSIM_CLOCK_STEP", std::to_wstring(kRunSeconds)}};
}

void start(SceneRun& run, const std::string& scene_name, const path& clock) {
    const auto scene = kScenes.find(scene_name);
    if (scene == kScenes.end()) throw std::runtime_error("no bench for scene " + scene_name);
    e2e::current_run_name = [scene_name] { return scene_name; };
    e2e::StationOptions options;
    options.scenario = scene->second.scenario;
    options.start = false;
    options.env = clock_environment(clock);
    run.station = std::make_unique<e2e::Station>(options);
    if (scene->second.logs_blocked) e2e::write_file(run.station->dir() / "logs", "");
    if (!run.station->launch()) throw std::runtime_error("the station did not start: " + run.station->failure());
    SetForegroundWindow(run.station->window);
    if (!run.station->settle()) throw std::runtime_error("the station did not answer after its start");
}

void end(SceneRun& run) {
    if (!run.station) return;
    while (run.station->has_dialog()) guide::perform(*run.station, "click OK");
    if (!run.station->close()) throw std::runtime_error("the station did not end");
    run.station.reset();
}

HANDLE station_of(SceneRun& run) { return run.station ? run.station->process().handle() : nullptr; }

void follow(const path& plan_file, const path& out, const path& clock, StepWatch& watch) {
    std::ifstream plan(plan_file);
    if (!plan) throw std::runtime_error("cannot read the plan");
    SceneRun run;
    std::string line, scene, step;
    size_t lines_before = 0;
    bool acting = false;  // within a run of "do" lines
    while (std::getline(plan, line)) {
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank), rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        const bool doing = word == "do";
        if (doing && !acting && run.station) lines_before = run.station->lines().size();
        acting = doing;
        if (word == "scene") {
            watch.begin(scene.empty() ? "the start" : "scene " + scene + ": its station ending", station_of(run));
            end(run);
            scene = rest;
        } else if (word == "step") {
            step = rest;
            watch.begin("scene " + scene + ", step " + step, station_of(run));
        } else if (doing && rest == "start progtool.exe") {
            start(run, scene, clock);
            // The same step, its time counted anew: the station to stop is known now.
            watch.begin("scene " + scene + ", step " + step, station_of(run));
            lines_before = 0;
        } else if (!run.station) {
            throw std::runtime_error("\"" + line + "\" before the program was started");
        } else if (doing) {
            guide::perform(*run.station, rest);
        } else if (word == "expect") {
            const size_t cut = rest.find(' ');
            const std::string key = rest.substr(0, cut), value = cut == std::string::npos ? "" : rest.substr(cut + 1);
            const std::string shown = guide::check(*run.station, key, value, lines_before);
            if (!shown.empty())
                throw std::runtime_error("the guide says " + key + " \"" + value +
                                         "\", the program shows \"" + shown + "\"");
        } else if (word == "shot") {
            shot(out, *run.station, step);
        } else {
            throw std::runtime_error("a plan line the picture taker does not know: " + line);
        }
    }
    watch.begin("scene " + scene + ": its station ending", station_of(run));
    end(run);
}

DWORD step_limit_ms() {
    const char* text = std::getenv("GUIDE_STEP_LIMIT_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return static_cast<DWORD>(seconds > 0 ? seconds : 180) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: progtool_guide PROGTOOL_EXE FTD2XX_DLL WORK_DIR OUT_DIR PLAN [CLOCK_FILE]\n");
        return 2;
    }
    e2e::Paths& p = e2e::paths();
    p.progtool_exe = e2e::path_argument(argv[1]);
    p.driver_dll = e2e::path_argument(argv[2]);
    p.work_root = e2e::path_argument(argv[3]);
    const path out = e2e::path_argument(argv[4]);
    std::error_code ec;
    e2e::fs::create_directories(p.work_root, ec);
    e2e::fs::create_directories(out, ec);
    try {
        const path clock = argc > 6 ? e2e::path_argument(argv[6]) : path();
        StepWatch watch(step_limit_ms());
        try {
            follow(e2e::path_argument(argv[5]), out, clock, watch);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "guide: %s: %s\n", watch.where().c_str(), e.what());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guide: %s\n", e.what());
        return 1;
    }
    return 0;
}
