#!/usr/bin/env bash
# Runs the end-to-end suite of an x86_64 build under Wine in one process and
# returns its exit code. Builds nothing. (CTest runs the same cases one by one:
# ctest --test-dir build/x86_64 -L e2e.)
#
#   scripts/run_e2e.sh [BUILD_DIR] [gtest options...]
#
# BUILD_DIR defaults to build/x86_64. It must hold progtool.exe, the simulated
# FTD2XX.DLL and tests/e2e/progtool_e2e.exe. Each test case works in a fresh
# folder under BUILD_DIR/e2e-work (set E2E_WORK_DIR to use another).
# WINEPREFIX defaults to build/wineprefix (see scripts/wine_session.sh). The
# suite runs in the time zone E2E_TZ (default Asia/Kolkata, +05:30).
# Run as root, it mounts a small tmpfs for the tests of a full disk (unmounted
# at the end); otherwise, or with E2E_FULL_DISK set to an empty value, those
# tests are skipped. E2E_FULL_DISK may also name such a file system mounted
# beforehand.
set -u

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
given="${1:-$root/build/x86_64}"
[ $# -gt 0 ] && shift
build="$(cd "$given" 2>/dev/null && pwd)" || { echo "run_e2e: no build folder $given" >&2; exit 2; }

find_one() {  # first file below $build with that name, any letter case
    find "$build" -iname "$1" -type f -not -path '*/e2e-work/*' 2>/dev/null | sort | head -n 1
}

# Where the project's CMake puts them, else anywhere below the build folder.
pick() {  # pick EXPECTED_PATH NAME
    if [ -f "$1" ]; then echo "$1"; else find_one "$2"; fi
}
suite="$(pick "$build/tests/e2e/progtool_e2e.exe" progtool_e2e.exe)"
progtool="$(pick "$build/progtool.exe" progtool.exe)"
dll="$(pick "$build/sim/FTD2XX.DLL" FTD2XX.DLL)"
fixture="$(pick "$build/tests/e2e/e2e_fixture.exe" e2e_fixture.exe)"
records="$(pick "$build/progtool-records.exe" progtool-records.exe)"

if [ -z "$suite" ]; then
    echo "run_e2e: progtool_e2e.exe not found below $build (build target progtool_e2e)" >&2
    exit 2
fi
[ -n "$progtool" ] || echo "run_e2e: warning: progtool.exe not found below $build" >&2
[ -n "$dll" ] || echo "run_e2e: warning: FTD2XX.DLL not found below $build" >&2

export E2E_PROGTOOL="$progtool"
export E2E_FTD2XX_DLL="$dll"
export E2E_FIXTURE="$fixture"
export E2E_RECORDS="$records"
export E2E_SCENARIOS="$root/sim/scenarios"
if [ -z "${E2E_WORK_DIR:-}" ]; then
    export E2E_WORK_DIR="$build/e2e-work"
    rm -rf "$E2E_WORK_DIR"  # ours: start clean (each test clears its own folder anyway)
fi
mkdir -p "$E2E_WORK_DIR"

# Local time away from UTC, so that local time taken for UTC (or the reverse)
# shows. Wine takes the zone from the Unix environment of the wine64 process
# (children inherit it); a TZ in a CreateProcess environment has no effect.
export TZ="${E2E_TZ:-Asia/Kolkata}"

# A private Xvfb without window manager keeps focus and placement the same on
# every machine; E2E_USE_DISPLAY=1 runs on $DISPLAY instead, for watching.
[ "${E2E_USE_DISPLAY:-0}" = 1 ] || unset DISPLAY

# A file system of our own that the tests can fill to the last byte, mounted
# by the Wine session when we are root, unless E2E_FULL_DISK names one.
[ -n "${E2E_FULL_DISK+set}" ] || export WINE_SESSION_FULL_DISK=1

# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh" || exit 2

start=$(date +%s)
"$WINE64" "$suite" --gtest_color=no "$@"
rc=$?
echo "run_e2e: exit code $rc after $(( $(date +%s) - start )) s"
exit $rc
