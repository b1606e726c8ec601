#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests (plain and under
# AddressSanitizer/UBSan), static checks of both Windows programs, and the
# end-to-end suite and the window fuzzer (WINDOW_FUZZ_SECONDS, default 180) of
# the real progtool.exe under Wine and of the real progtool32.exe in an
# emulated 32-bit machine (built on first use, ~10 min), and the release made
# twice in two folders, compared byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# The emulated machine's image is mostly downloading and unpacking: build it
# beside the compilers (its own log; reused when up to date).
mkdir -p build
bash scripts/guest/image.sh >build/guest-image.log 2>&1 &
guest_image=$!
# Stops the image build if this script ends early. It has usually ended by
# then, so finding nothing to stop is the normal case: under set -e a failing
# command here would turn the script's exit code into 1 after a green run.
stop_guest_image() {
  pkill -P "$guest_image" 2>/dev/null || true
  kill "$guest_image" 2>/dev/null || true
}
trap stop_guest_image EXIT
bash scripts/build.sh native native-sanitize x86_64 i686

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

run "native unit tests" ctest --test-dir build/native --output-on-failure
run "native unit tests under sanitizers" ctest --test-dir build/native-sanitize --output-on-failure
run "static checks of progtool32.exe" ctest --test-dir build/i686 --output-on-failure -L static
run "static checks of progtool.exe" ctest --test-dir build/x86_64 --output-on-failure -L static
run "end-to-end tests under Wine" ctest --test-dir build/x86_64 --output-on-failure -L e2e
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
