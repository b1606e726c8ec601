#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests (plain and under
# AddressSanitizer/UBSan), static checks of both Windows programs, and the
# end-to-end suite of the real progtool.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh native native-sanitize x86_64 i686

failed=()
run() {  # run NAME COMMAND...
  echo "== $1"
  if "${@:2}"; then echo "== $1: passed"; else echo "== $1: FAILED"; failed+=("$1"); fi
}

run "native unit tests" ctest --test-dir build/native --output-on-failure
run "native unit tests under sanitizers" ctest --test-dir build/native-sanitize --output-on-failure
run "static checks of progtool32.exe" ctest --test-dir build/i686 --output-on-failure -L static
run "static checks of progtool.exe" ctest --test-dir build/x86_64 --output-on-failure -L static
run "end-to-end tests under Wine" ctest --test-dir build/x86_64 --output-on-failure -L e2e
run "static analysis (clang-tidy, cppcheck)" bash scripts/analyze.sh
run "fuzzing, 30 s per target" bash scripts/fuzz.sh

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all tests passed"
