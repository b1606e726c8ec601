#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests (plain and under
# AddressSanitizer/UBSan), static checks of both Windows programs, and the
# end-to-end suite and the window fuzzer (WINDOW_FUZZ_SECONDS, default 180) of
# the real progtool.exe under Wine and of the real progtool32.exe in an
# emulated 32-bit machine (built on first use, ~10 min), and the release made
# twice in two folders, compared byte for byte. Each build with its tests is
# one of CMake's workflow presets (CMakePresets.json).
#
# The steps run one after another; only the emulated machine's image, which
# is mostly downloading and unpacking, is made in the background beside them.
# (Steps side by side were tried: on two cores they took longer in all, and on
# one machine ran past the CI's time limit; docs/testing.md.) Every step's output is shown as it comes
# and kept in its own log under build/test-logs/; "== NAME: passed (N s)" or
# "== NAME: FAILED (N s)" ends it. A step still running when the run's time
# (TEST_TIME_LIMIT_SECONDS, default 4800) is up is stopped and fails by name,
# so that a hang is reported, not cut off unnamed. The wall and CPU time of
# every step close the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
time_limit=${TEST_TIME_LIMIT_SECONDS:-4800}
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# The emulated machine's image beside the compilers, in a process group of
# its own so that all of it can be stopped if this script ends early. It has
# usually ended by then, so finding nothing to stop is the normal case: under
# set -e a failing command here would turn the exit code of a green run into 1.
setsid bash -c 'cmake --preset guest && cmake --build --preset guest-image' >"$logs/guest-image.log" 2>&1 &
guest_image=$!
stop_guest_image() {
  kill -- "-$guest_image" 2>/dev/null || true
}
trap stop_guest_image EXIT

failed=()
running=
# Ctrl-C or a TERM stops the step in front as well: timeout passes the signal
# on to the step's whole process group.
stop_step() {
  [[ -z $running ]] || pkill -TERM -P "$running" -x timeout 2>/dev/null || true
}
trap 'stop_step; exit 130' INT TERM

# ended NAME STARTED RC CPU: the step's closing line, and its row of times.
ended() {
  if (($3 == 0)); then
    echo "== $1: passed ($((SECONDS - $2)) s)"
  else
    echo "== $1: FAILED ($((SECONDS - $2)) s)"
    failed+=("$1")
  fi
  printf '%6d s %6d s  %s\n' "$((SECONDS - $2))" "$4" "$1" >>"$logs/times"
}

# step NAME COMMAND...: runs a step, its output shown and kept in its log,
# within what is left of the run's time. In a subshell of its own, whose
# count of its children's CPU time is then the step's alone.
step() {
  local name=$1 log started=$SECONDS left rc=0 user=0 system=0
  log="$logs/$(tr -cs 'A-Za-z0-9' '-' <<<"$name" | sed 's/-*$//').log"
  left=$((time_limit - SECONDS))
  echo "== $name (log: $log)"
  if ((left <= 0)); then
    echo "the run's $time_limit s are up: not started" | tee "$log"
    ended "$name" "$started" 1 0
    return
  fi
  (
    set +e
    # timeout runs the step in a process group of its own and stops all of it.
    timeout --kill-after=30 "$left" "${@:2}" </dev/null 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    times >"$log.times"
    exit "$rc"
  ) &
  running=$!
  wait "$running" || rc=$?
  running=
  ((rc != 124 && rc != 137)) || echo "the run's $time_limit s were up: the step was stopped"
  if [[ -s $log.times ]]; then
    read -r user system < <(sed -n 2p "$log.times" | sed 's/\([0-9]*\)m\([0-9.]*\)s/\1 \2/g' |
      awk '{ printf "%.0f %.0f\n", $1 * 60 + $2, $3 * 60 + $4 }')
  fi
  ended "$name" "$started" "$rc" "$((user + system))"
}

# The image made in the background: waited for within the run's time, then
# its log shown. (Its CPU time is not this shell's to count.)
guest_image_ready() {
  local name="the emulated 32-bit machine's image" started=$SECONDS rc=0
  echo "== $name (log: $logs/guest-image.log)"
  while kill -0 "$guest_image" 2>/dev/null && ((SECONDS < time_limit)); do sleep 5; done
  if kill -0 "$guest_image" 2>/dev/null; then
    stop_guest_image
    echo "the run's $time_limit s were up: the image's build was stopped"
  fi
  wait "$guest_image" || rc=$?
  cat "$logs/guest-image.log"
  ended "$name" "$started" "$rc" 0
}

window_fuzz_seconds=${WINDOW_FUZZ_SECONDS:-180}
step "native build, unit tests" cmake --workflow --preset native
step "native build, unit tests under sanitizers" cmake --workflow --preset native-sanitize
step "progtool32.exe: build, static checks" cmake --workflow --preset i686
step "progtool.exe: build, static checks" cmake --workflow --preset x86_64
step "end-to-end tests under Wine" cmake --workflow --preset e2e
step "window fuzzer on progtool.exe ($window_fuzz_seconds s)" bash scripts/window_fuzz.sh "$window_fuzz_seconds"
step "the release twice, the same bytes; the guide in Chromium" bash scripts/check_release.sh
guest_image_ready
step "end-to-end tests and window fuzzer of progtool32.exe in the emulated 32-bit machine" bash scripts/run_e2e32.sh
step "static analysis (clang-tidy, cppcheck)" bash scripts/analyze.sh
step "fuzzing, 30 s per target" bash scripts/fuzz.sh

echo "== wall and CPU (user and system) time of each step"
cat "$logs/times"
if ((${#failed[@]})); then
  echo "FAILED: $(printf '%s; ' "${failed[@]}" | sed 's/; $//')"
  exit 1
fi
echo "all tests passed"
