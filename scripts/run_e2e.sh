#!/usr/bin/env bash
# Runs the end-to-end cases of an x86_64 build through CTest, which gives
# them their environment (tests/e2e/CMakeLists.txt): each case in a Wine
# process of its own, in one Wine session with a private display. Builds
# nothing; returns CTest's exit code.
#
#   scripts/run_e2e.sh [BUILD_DIR] [ctest options...]
#
# BUILD_DIR defaults to build/x86_64, e.g.
#   scripts/run_e2e.sh build/x86_64 -R 'e2e\.Program'     some cases
#   E2E_USE_DISPLAY=1 scripts/run_e2e.sh                  on $DISPLAY, for watching
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/x86_64}"
[ $# -gt 0 ] && shift
[ -f "$build/CTestTestfile.cmake" ] || { echo "run_e2e: $build is no configured build folder" >&2; exit 2; }
start=$(date +%s)
ctest --test-dir "$build" -L e2e --output-on-failure --no-tests=error "$@"
rc=$?
echo "run_e2e: exit code $rc after $(( $(date +%s) - start )) s"
exit $rc
