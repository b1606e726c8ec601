#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests (plain and under
# AddressSanitizer/UBSan), static checks of both Windows programs, and the
# end-to-end suite and the window fuzzer (WINDOW_FUZZ_SECONDS, default 180) of
# the real progtool.exe under Wine and of the real progtool32.exe in an
# emulated 32-bit machine (built on first use, ~10 min), and the release made
# twice in two folders, compared byte for byte. Each build with its tests is
# one of CMake's workflow presets (CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# The emulated machine's image is mostly downloading and unpacking: build it
# beside the compilers (its own log; the build tool knows when it is up to date).
mkdir -p build
# A process group of its own, so that all of it can be stopped.
setsid bash -c 'cmake --preset guest && cmake --build --preset guest-image' >build/guest-image.log 2>&1 &
guest_image=$!
# Stops the image build if this script ends early. It has usually ended by
# then, so finding nothing to stop is the normal case: under set -e a failing
# command here would turn the script's exit code into 1 after a green run.
stop_guest_image() {
  kill -- "-$guest_image" 2>/dev/null || true
}
trap stop_guest_image EXIT

failed=()
run() {  # run NAME COMMAND...
  local started=$SECONDS
  echo "== $1"
  if "${@:2}"; then
    echo "== $1: passed ($((SECONDS - started)) s)"
  else
    echo "== $1: FAILED ($((SECONDS - started)) s)"
    failed+=("$1")
  fi
}

run "native build, unit tests" cmake --workflow --preset native
run "native build, unit tests under sanitizers" cmake --workflow --preset native-sanitize
run "progtool32.exe: build, static checks" cmake --workflow --preset i686
run "progtool.exe: build, static checks" cmake --workflow --preset x86_64
run "end-to-end tests under Wine" cmake --workflow --preset e2e
run "window fuzzer on progtool.exe (${WINDOW_FUZZ_SECONDS:-180} s)" bash scripts/window_fuzz.sh "${WINDOW_FUZZ_SECONDS:-180}"
run "the release twice, the same bytes; the guide in Chromium" bash scripts/check_release.sh
guest_image_ready() {
  local rc=0
  wait "$guest_image" || rc=$?
  cat build/guest-image.log
  return $rc
}
run "the emulated 32-bit machine's image" guest_image_ready
run "end-to-end tests and window fuzzer of progtool32.exe in the emulated 32-bit machine" bash scripts/run_e2e32.sh
run "static analysis (clang-tidy, cppcheck)" bash scripts/analyze.sh
run "fuzzing, 30 s per target" bash scripts/fuzz.sh

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all tests passed"
