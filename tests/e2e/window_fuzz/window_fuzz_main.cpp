// The window fuzzer: starts the real station with the simulated driver and
// sends it, from a seeded random source, what users, other programs and
// keyboard layouts send a window, in batches with checks after each (see
// session.h). A failure prints the seed and a shortened sequence that repeats
// it on a fresh station. The last line is
//   window-fuzz: <program>: N messages, N failures
//
//   window_fuzz.exe [--seconds S] [--seed N] [--batch N] [--batches N]
//                   [--shrink-seconds S] [--replay FILE]
//
// Paths come from the environment as for the end-to-end suite (E2E_PROGTOOL,
// E2E_FTD2XX_DLL, E2E_WORK_DIR); waits stretch by E2E_TIME_SCALE.
#include "generator.h"
#include "session.h"
#include "shrink.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>
#include <string>

namespace e2e {
extern std::function<std::string()> current_run_name;
}

namespace window_fuzz {
namespace {

constexpr size_t kMostHeldInRun = 2;

struct Options {
    double seconds = 60;
    std::uint64_t seed = 0;
    // Tells `--seed 0` from no seed at all.
    bool seed_given = false;
    size_t batch = 40;
    size_t batches = 10;  // per station start
    double shrink_seconds = 180;
    std::string replay_file;
};

// Arguments are taken in pairs, so a name without a value is refused, as is an unknown name. When
// an option is repeated, the last value wins.
bool read_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--seconds") o.seconds = std::atof(v);
        else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 0), o.seed_given = true;
        else if (a == "--batch") o.batch = std::strtoul(v, nullptr, 0);
        else if (a == "--batches") o.batches = std::strtoul(v, nullptr, 0);
        else if (a == "--shrink-seconds") o.shrink_seconds = std::atof(v);
        else if (a == "--replay") o.replay_file = v;
        else return false;
    }
    // Text that is not a number reads as 0, so it is refused here together with a real 0.
    return o.batch > 0 && o.batches > 0;
}

// Depends on nothing but the two numbers, so a station start can be named by the run's seed and
// its index. The `+ 1` keeps seed 0, session 0 from starting at zero, which the steps below would
// leave at zero.
std::uint64_t session_seed(std::uint64_t seed, std::uint64_t session) {
    // splitmix64 of the pair: sessions of one seed differ, and each can be named.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * (session + 1);
    // Each step can be undone (an xor with a shifted copy, a product with an odd number modulo
    // 2^64), so different sessions of one seed cannot end up with the same value.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void print_sequence(const Sequence& s, const e2e::fs::path& file) {
    e2e::write_file(file, to_text(s));
    std::printf("window-fuzz: the sequence (%zu messages), also in %s:\n", s.messages.size(), file.string().c_str());
    std::printf("  scenario:\n");
    for (const auto& line : ui::split_lines(s.scenario, false)) std::printf("    %s\n", line.c_str());
    // The console gets at most 80 messages while the file has them all: of 200, 80 are printed and
    // 120 are reported as left in the file.
    const size_t shown = std::min<size_t>(s.messages.size(), 80);
    for (size_t i = 0; i < shown; ++i) std::printf("  %s\n", to_line(s.messages[i]).c_str());
    if (shown < s.messages.size()) std::printf("  ... (%zu more in the file)\n", s.messages.size() - shown);
    std::fflush(stdout);
}

std::string program_name() { return e2e::paths().progtool_exe.filename().string(); }

// Returns 2 when the file cannot be parsed, 1 when the failure shows and 0 when it does not.
int run_replay(const Options& o) {
    auto seq = parse_text(e2e::read_file(e2e::fs::path(ui::to_windows_path(ui::widen(o.replay_file)))));
    if (!seq) {
        std::printf("window-fuzz: cannot read %s\n", o.replay_file.c_str());
        return 2;
    }
    e2e::current_run_name = [] { return std::string("window-fuzz-replay"); };
    // The batch size decides after which messages the checks run, and a Sequence does not carry
    // it. A sequence found with another `--batch` needs the same value here to be checked at the
    // same points.
    auto f = replay(*seq, o.batch);
    std::printf("window-fuzz: replay of %zu messages: %s\n", seq->messages.size(),
                f ? (f->kind + ": " + f->text).c_str() : "no failure");
    return f ? 1 : 0;
}

int run(const Options& o) {
    const std::uint64_t seed = o.seed_given ? o.seed : static_cast<std::uint64_t>(std::time(nullptr));
    std::printf("window-fuzz: %s, seed %llu, %.0f s, batches of %zu, %zu batches per start\n", program_name().c_str(),
                static_cast<unsigned long long>(seed), o.seconds, o.batch, o.batches);
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    const auto elapsed_ms = [&] { return GetTickCount() - start; };
    const auto budget_ms = static_cast<DWORD>(o.seconds * 1000);
    DWORD shrink_ms = 0;  // time spent shortening, not fuzzing
    const auto fuzzing = [&] { return elapsed_ms() - shrink_ms < budget_ms; };
    size_t messages = 0, failures = 0, sessions = 0;
    RunCounts runs;
    std::set<std::string> shortened_kinds;

    for (std::uint64_t n = 0; fuzzing(); ++n) {
        e2e::current_run_name = [n] { return "window-fuzz-" + std::to_string(n); };
        Generator gen(session_seed(seed, n));
        Sequence seq{gen.scenario(), {}};
        Session session(seq.scenario);
        ++sessions;
        std::optional<Finding> finding = session.start_failure();
        const Layout layout = finding ? Layout{} : session.layout();
        size_t held_in_run = 0;
        // The time bounds every message; the station then ends as after its last batch.
        for (size_t b = 0; !finding && b < o.batches && fuzzing(); ++b) {
            bool ended = false;
            for (size_t i = 0; i < o.batch && !ended && fuzzing(); ++i) {
                Message m = gen.next(layout, session.focused());
                // A few of what acts after a run go in while it waits; each
                // may start a run of up to 12 s then, and more would keep
                // the station busy working them off.
                if (!session.in_run()) held_in_run = 0;
                else if (acts_after_a_run(m) && ++held_in_run > kMostHeldInRun) m = gen.in_wait();
                seq.messages.push_back(m);
                ++messages;
                ended = !session.deliver(seq.messages.back());
            }
            finding = session.end_batch();
            if (ended) break;
        }
        if (!finding) finding = session.finish();
        runs += session.run_counts();
        if (!finding) continue;

        ++failures;
        session.keep_folder();
        std::printf("window-fuzz: FAILURE: %s: %s\n", finding->kind.c_str(), finding->text.c_str());
        std::printf("window-fuzz: seed %llu, station start %llu (its own seed %llu), after %zu of its messages, "
                    "%zu messages and %.1f s into the run; its folder: %s\n",
                    static_cast<unsigned long long>(seed), static_cast<unsigned long long>(n),
                    static_cast<unsigned long long>(session_seed(seed, n)), seq.messages.size(), messages,
                    (elapsed_ms() - shrink_ms) / 1000.0, session.folder().string().c_str());
        // The whole sequence stays beside the station's folder, shortened or not.
        const auto whole = session.folder().string() + ".txt";
        e2e::write_file(whole, to_text(seq));
        std::printf("window-fuzz: its %zu messages: %s\n", seq.messages.size(), whole.c_str());
        std::fflush(stdout);
        if (!shortened_kinds.insert(finding->kind).second || o.shrink_seconds <= 0) continue;
        // Shortened once per kind of failure.
        const DWORD shrink_start = GetTickCount();
        size_t replay_number = 0;
        const std::string kind = finding->kind;
        auto fails = [&](const Sequence& candidate) {
            e2e::current_run_name = [&replay_number] { return "window-fuzz-shrink-" + std::to_string(replay_number); };
            ++replay_number;
            auto f = replay(candidate, o.batch);
            return f && f->kind == kind;
        };
        ShrinkResult r = shrink(seq, fails, static_cast<DWORD>(o.shrink_seconds * 1000));
        shrink_ms += GetTickCount() - shrink_start;
        const auto file = e2e::paths().work_root / ("window-fuzz-" + kind + ".txt");
        if (!r.repeated) std::printf("window-fuzz: the sequence did not fail again on a fresh station\n");
        else std::printf("window-fuzz: shortened from %zu to %zu messages in %zu replays (%.1f s)\n",
                         seq.messages.size(), r.sequence.messages.size(), r.replays, (GetTickCount() - shrink_start) / 1000.0);
        print_sequence(r.sequence, file);
        std::printf("window-fuzz: repeat it: window_fuzz.exe --replay %s\n", file.string().c_str());
    }
    const double minutes = (elapsed_ms() - shrink_ms) / 60000.0;
    std::printf("window-fuzz: %s: %zu station starts, %.0f messages per minute, %.1f s\n", program_name().c_str(),
                sessions, minutes > 0 ? messages / minutes : 0.0, (elapsed_ms() - shrink_ms) / 1000.0);
    std::printf("window-fuzz: %s: %zu programming runs ended, %zu with a new serial number, %zu failed; %zu asked "
                "again for a late adapter, %zu messages went in while they waited\n",
                program_name().c_str(), runs.runs, runs.new_serial, runs.failed, runs.late, runs.messages_in_waits);
    std::printf("window-fuzz: %s: %zu messages, %zu failures\n", program_name().c_str(), messages, failures);
    std::fflush(stdout);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace window_fuzz

int main(int argc, char** argv) {
    window_fuzz::Options o;
    if (!window_fuzz::read_options(argc, argv, o)) {
        std::printf("usage: window_fuzz.exe [--seconds S] [--seed N] [--batch N] [--batches N] [--shrink-seconds S] "
                    "[--replay FILE]\n");
        return 2;
    }
    const std::string problem = e2e::load_paths_from_environment();
    if (!problem.empty()) {
        std::printf("window-fuzz: %s\n", problem.c_str());
        return 2;
    }
    // With a replay file, of the other options only the batch size has an effect.
    return o.replay_file.empty() ? window_fuzz::run(o) : window_fuzz::run_replay(o);
}
