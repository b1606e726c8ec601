#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests (plain and under
# AddressSanitizer/UBSan), static checks of both Windows programs, and the
# end-to-end suite and the window fuzzer (WINDOW_FUZZ_SECONDS, default 180) of
# the real progtool.exe under Wine and of the real progtool32.exe in an
# emulated 32-bit machine (built on first use, a few minutes), and the release made
# twice in two folders, compared byte for byte: the first from the programs
# the suites ran, the second from scratch. Each build with its tests is one
# of CMake's workflow presets (CMakePresets.json).
#
# The steps run in three lanes side by side (TEST_LANES=0: one after
# another instead, each step's output shown as it comes): the steps that
# wait on the clock (the Wine suites, the window fuzzer, the emulated
# machine) beside the ones that use the processor. The computing lane runs
# at the lowest priority, so that it takes the processor only while the
# others leave it and the timed suites keep their pace (docs/testing.md). In lanes a step's output is shown whole when it ends.
# Either way it is kept in its own log under
# build/test-logs/, and "== NAME: passed (N s)" or "== NAME: FAILED (N s)"
# ends it. A step still running when the run's time (TEST_TIME_LIMIT_SECONDS,
# default 4800) is up is stopped and fails by name, so that a hang is
# reported, not cut off unnamed. The wall and CPU time of every step close
# the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
time_limit=${TEST_TIME_LIMIT_SECONDS:-4800}
lanes=${TEST_LANES:-1}
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# Everything started beside this script runs in a process group of its own,
# so that all of it can be stopped when the script ends early (an error,
# Ctrl-C, CI's TERM). It has usually ended by then, so finding nothing to
# stop is the normal case: under set -e a failing command here would turn
# the exit code of a green run into 1.
background=()
in_background() {  # in_background COMMAND...
  set -m
  "$@" &
  background+=($!)
  set +m
}
stop_background() {
  local group
  for group in "${background[@]}"; do kill -- "-$group" 2>/dev/null || true; done
}
trap stop_background EXIT
running=
# Ctrl-C or a TERM stops the step in front as well: its timeout, found by the
# process number it left (its parent may be gone already), passes the signal
# on to the step's whole process group.
stop_step() {
  [[ -z $running ]] || kill -TERM "$(cat "$running" 2>/dev/null)" 2>/dev/null || true
}
# in_time PID_FILE SECONDS COMMAND...: COMMAND within SECONDS, under a timeout
# whose process number is written to PID_FILE first.
in_time() {
  # shellcheck disable=SC2016 # expanded by the inner shell
  bash -c 'echo $$ >"$0"; exec timeout --kill-after=30 "$@"' "$@"
}
trap 'stop_step; stop_background; exit 130' INT TERM

# ended NAME STARTED RC CPU: the step's closing line, and its row of times.
ended() {
  if (($3 == 0)); then
    echo "== $1: passed ($((SECONDS - $2)) s)"
  else
    echo "== $1: FAILED ($((SECONDS - $2)) s)"
    echo "$1" >>"$logs/failed"
  fi
  printf '%6d s %6d s  %s\n' "$((SECONDS - $2))" "$4" "$1" >>"$logs/times"
}

# step NAME COMMAND...: runs a step within what is left of the run's time,
# its output kept in its log and shown as it comes (one after another) or
# whole when it ends (in lanes, one step's output at a time). In a subshell
# of its own, whose count of its children's CPU time is then the step's alone.
step() {
  local name=$1 log started=$SECONDS left rc=0 user=0 system=0
  log="$logs/$(tr -cs 'A-Za-z0-9' '-' <<<"$name" | sed 's/-*$//').log"
  left=$((time_limit - SECONDS))
  echo "== $name (log: $log)"
  if ((left <= 0)); then
    echo "the run's $time_limit s are up: not started" >"$log"
    shown "$log" ended "$name" "$started" 1 0
    return
  fi
  running="$log.pid"
  (
    set +e
    # timeout runs the step in a process group of its own and stops all of it.
    if ((lanes)); then
      in_time "$running" "$left" "${@:2}" </dev/null >"$log" 2>&1
      rc=$?
    else
      in_time "$running" "$left" "${@:2}" </dev/null 2>&1 | tee "$log"
      rc=${PIPESTATUS[0]}
    fi
    ((rc != 124 && rc != 137)) || echo "the run's $time_limit s were up: the step was stopped" >>"$log"
    times >"$log.times"
    exit "$rc"
  ) &
  wait "$!" || rc=$?
  rm -f "$running"
  running=
  if [[ -s $log.times ]]; then
    read -r user system < <(sed -n 2p "$log.times" | sed 's/\([0-9]*\)m\([0-9.]*\)s/\1 \2/g' |
      awk '{ printf "%.0f %.0f\n", $1 * 60 + $2, $3 * 60 + $4 }')
  fi
  shown "$log" ended "$name" "$started" "$rc" "$((user + system))"
}

# shown LOG COMMAND...: COMMAND's lines after the step's output; in lanes the
# step's whole log first, one step at a time.
shown() {
  local log=$1
  shift
  if ((lanes)); then
    {
      flock 9
      cat "$log"
      "$@"
    } 9>"$logs/.terminal"
  else
    tail -n 1 "$log" | grep -q "^the run's" && tail -n 1 "$log"
    "$@"
  fi
}

# The programs the suites and the release need, built by the Windows lane;
# other lanes wait for the mark it leaves (its steps' exit codes).
windows_builds() {
  step "progtool32.exe: build, static checks" cmake --workflow --preset i686
  step "progtool.exe: build, static checks" cmake --workflow --preset x86_64
  : >"$logs/.windows-built"
}
windows_builds_done() {
  while [[ ! -f $logs/.windows-built ]] && ((SECONDS < time_limit)); do sleep 5; done
}

window_fuzz_seconds=${WINDOW_FUZZ_SECONDS:-180}
native() { step "native build, unit tests" cmake --workflow --preset native; }
native_sanitized() { step "native build, unit tests under sanitizers" cmake --workflow --preset native-sanitize; }
e2e() { step "end-to-end tests under Wine" cmake --workflow --preset e2e; }
window_fuzzer() {
  step "window fuzzer on progtool.exe ($window_fuzz_seconds s)" bash scripts/window_fuzz.sh "$window_fuzz_seconds"
}
release() {
  step "the release twice, the same bytes; the guide in Chromium" \
    env CHECK_RELEASE_FROM_TEST_BUILDS=1 bash scripts/check_release.sh
}
suite32() {
  step "end-to-end tests and window fuzzer of progtool32.exe in the emulated 32-bit machine" bash scripts/run_e2e32.sh
}
analysis() { step "static analysis (clang-tidy, cppcheck)" bash scripts/analyze.sh; }
fuzzing() { step "fuzzing, 30 s per target" bash scripts/fuzz.sh; }

if ((lanes)); then
  # Three lanes start together; no two steps that run at the same time share
  # a build folder, a Wine prefix or a display (each Wine session starts an
  # Xvfb of its own on a free display).
  #
  #   machine  the emulated machine (image, Wine prefix) --+-- 32-bit suite
  #   windows  i686 build -- x86_64 build -----------------+-- end-to-end (Wine) -- window fuzzer -- fuzzing
  #   compute  native -- sanitizers -----------------------+-- release twice -- analysis
  #
  # The 32-bit suite and the release need both Windows builds (the release
  # ships the programs the suites ran); the end-to-end suite and the window
  # fuzzer share build/x86_64 and its Wine prefix, so one follows the other.
  # The fuzzing (one target at a time, on one core) follows the window
  # fuzzer, not the analysis at the end of the run, where on two cores it
  # would leave the other idle.
  machine_lane() {
    step "the emulated 32-bit machine (image, Wine prefix)" \
      bash -c 'cmake --preset guest && cmake --build --preset guest'
    windows_builds_done
    suite32
  }
  windows_lane() {
    windows_builds
    e2e
    window_fuzzer
    # At this lane's priority: its 30 s per target get the processor they
    # had at the end of the run.
    fuzzing
  }
  compute_lane() {
    # The Windows builds, the Wine suites and the emulated machine are what
    # the run waits for, and their waits are timed: the computing takes the
    # processor only while they leave it.
    renice -n 19 -p "$BASHPID" >/dev/null
    native
    native_sanitized
    windows_builds_done
    release
    analysis
  }
  # A lane stopped from outside stops the step it runs (see stop_step).
  lane() {
    trap 'stop_step; exit 130' INT TERM
    "$@"
  }
  echo "== $(nproc) cores: the steps run in three lanes side by side, the computing one at the lowest priority"
  in_background lane machine_lane
  in_background lane windows_lane
  in_background lane compute_lane
  for group in "${background[@]}"; do wait "$group" || true; done
else
  # The emulated machine's image beside the compilers: mostly downloading.
  setsid bash -c 'cmake --preset guest && cmake --build --preset guest-image' >"$logs/guest-image.log" 2>&1 &
  guest_image=$!
  background+=("$guest_image")
  # The image made in the background: waited for within the run's time,
  # then its log shown. (Its CPU time is not this shell's to count.)
  guest_image_ready() {
    local name="the emulated 32-bit machine's image" started=$SECONDS rc=0
    echo "== $name (log: $logs/guest-image.log)"
    while kill -0 "$guest_image" 2>/dev/null && ((SECONDS < time_limit)); do sleep 5; done
    if kill -0 "$guest_image" 2>/dev/null; then
      kill -- "-$guest_image" 2>/dev/null || true
      echo "the run's $time_limit s were up: the image's build was stopped"
    fi
    wait "$guest_image" || rc=$?
    cat "$logs/guest-image.log"
    ended "$name" "$started" "$rc" 0
  }
  native
  native_sanitized
  windows_builds
  e2e
  window_fuzzer
  release
  guest_image_ready
  suite32
  analysis
  fuzzing
fi

echo "== wall and CPU (user and system) time of each step$( ((lanes == 0)) || echo ", in the order they ended")"
cat "$logs/times"
if [[ -s $logs/failed ]]; then
  echo "FAILED: $(awk 'NR > 1 { printf "; " } { printf "%s", $0 }' "$logs/failed")"
  exit 1
fi
echo "all tests passed"
