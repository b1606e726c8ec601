#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests (plain and under
# AddressSanitizer/UBSan), static checks of both Windows programs, and the
# end-to-end suite and the window fuzzer (WINDOW_FUZZ_SECONDS, default 180) of
# the real progtool.exe under Wine and of the real progtool32.exe in an
# emulated 32-bit machine (built on first use, ~10 min), and the release made
# twice in two folders, compared byte for byte. Each build with its tests is
# one of CMake's workflow presets (CMakePresets.json).
#
# Steps that mostly wait (Wine's and the emulated machine's) run beside steps
# that compute, in three lanes; see "The order of work" below. Each step
# writes its own log under build/test-logs/; when it ends, its log and the
# line "== NAME: passed (N s)" or "== NAME: FAILED (N s)" are printed, one
# step at a time. The wall and CPU time of every step close the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# step NAME COMMAND...: runs a step with its output in its own log, then
# prints the log and the step's line. A failed step is noted, the lane goes on.
# In a subshell of its own, whose count of its children's CPU time is then
# the step's alone.
step() (
  local name=$1 log started=$SECONDS rc=0 user system
  log="$logs/$(tr -cs 'A-Za-z0-9' '-' <<<"$name" | sed 's/-*$//').log"
  echo "== $name (log: $log)"
  "${@:2}" >"$log" 2>&1 </dev/null || rc=$?
  # The CPU time of the step's processes, as this lane's shell counted them
  # for its finished children (two lines: the shell's own, its children's).
  times >"$log.times"
  read -r user system < <(sed -n 2p "$log.times" | sed 's/\([0-9]*\)m\([0-9.]*\)s/\1 \2/g' |
    awk '{ printf "%.0f %.0f\n", $1 * 60 + $2, $3 * 60 + $4 }')
  {
    flock 9
    cat "$log"
    if ((rc == 0)); then
      echo "== $name: passed ($((SECONDS - started)) s)"
    else
      echo "== $name: FAILED ($((SECONDS - started)) s)"
      echo "$name" >>"$logs/failed"
    fi
    printf '%6d s %6d s  %s\n' "$((SECONDS - started))" "$((user + system))" "$name" >>"$logs/times"
  } 9>"$logs/.terminal"
)

# Lanes that are still running when the script ends (an error, Ctrl-C) are
# stopped. They have usually ended by then, so finding nothing to stop is the
# normal case: under set -e a failing command here would turn the script's
# exit code into 1 after a green run.
lanes=()
# in_background COMMAND...: a lane beside this script, in a process group of
# its own (job control for this start only), so that all of it can be stopped.
in_background() {
  set -m
  "$@" &
  lanes+=($!)
  set +m
}
stop_lanes() {
  local lane
  for lane in "${lanes[@]}"; do kill -- "-$lane" 2>/dev/null || true; done
}
trap stop_lanes EXIT
trap 'exit 130' INT TERM

# The order of work. Three lanes start together: the emulated machine is made
# (mostly downloads, then its Wine prefix), the Windows programs are built,
# and the release, the native builds, the analysis and the fuzzing compute.
# Once both Windows programs are built, the suites that drive them (mostly
# waiting in Wine and in the emulated machine) run beside the computing. No
# two steps that run at the same time share a build folder, a Wine prefix or
# a display (each session starts an Xvfb of its own on a free display).
#
#   lane 1  the emulated machine (image, prefix) ------+-- 32-bit suite (both builds there)
#   lane 2  i686 build -- x86_64 build ----------------+-- end-to-end (Wine) -- window fuzzer
#   lane 3  release twice -- native -- sanitizers -- analysis -- fuzzing
#
# The 32-bit suite needs both Windows builds and the emulated machine; the
# end-to-end suite and the window fuzzer share build/x86_64 and its prefix
# build/wineprefix, so they run one after the other.
window_fuzz_seconds=${WINDOW_FUZZ_SECONDS:-180}

# Mostly downloading and unpacking, then the Wine prefix inside the machine
# (the build tool knows when each is up to date).
emulated_machine() {
  step "the emulated 32-bit machine (image, Wine prefix)" \
    bash -c 'cmake --preset guest && cmake --build --preset guest'
}
computing() {
  step "the release twice, the same bytes; the guide in Chromium" bash scripts/check_release.sh
  step "native build, unit tests" cmake --workflow --preset native
  step "native build, unit tests under sanitizers" cmake --workflow --preset native-sanitize
  step "static analysis (clang-tidy, cppcheck)" bash scripts/analyze.sh
  step "fuzzing, 30 s per target" bash scripts/fuzz.sh
}
suites_under_wine() {
  step "end-to-end tests under Wine" cmake --workflow --preset e2e
  step "window fuzzer on progtool.exe ($window_fuzz_seconds s)" bash scripts/window_fuzz.sh "$window_fuzz_seconds"
}

in_background emulated_machine
guest_machine=${lanes[-1]}
in_background computing
step "progtool32.exe: build, static checks" cmake --workflow --preset i686
step "progtool.exe: build, static checks" cmake --workflow --preset x86_64
in_background suites_under_wine
wait "$guest_machine" || true
step "end-to-end tests and window fuzzer of progtool32.exe in the emulated 32-bit machine" bash scripts/run_e2e32.sh

for lane in "${lanes[@]}"; do wait "$lane" || true; done
echo "== wall and CPU (user and system) time of each step, in the order they ended"
cat "$logs/times"
if [[ -s $logs/failed ]]; then
  echo "FAILED: $(paste -sd ';' "$logs/failed" | sed 's/;/; /g')"
  exit 1
fi
echo "all tests passed"
