#!/usr/bin/env bash
# Runs the window fuzzer against progtool.exe of an x86_64 build under Wine
# (tests/e2e/window_fuzz) and returns its exit code: 0 without failures. Builds
# nothing. Its last line is `window-fuzz: progtool.exe: N messages, N failures`.
#
#   scripts/window_fuzz.sh [SECONDS] [SEED] [fuzzer options...]
#
# SECONDS defaults to 180 (the time spent shortening a failure comes on top,
# at most --shrink-seconds, default 180, once per kind of failure); SEED to the
# current time. A longer run: scripts/window_fuzz.sh 3600 12345. A printed
# sequence repeats with: scripts/window_fuzz.sh 0 SEED --replay FILE
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${WINDOW_FUZZ_BUILD:-$root/build/x86_64}"
seconds="${1:-180}"
seed="${2:-$(date +%s)}"
shift $(( $# < 2 ? $# : 2 ))

fuzzer="$build/tests/e2e/window_fuzz.exe"
for f in "$fuzzer" "$build/progtool.exe" "$build/sim/FTD2XX.DLL"; do
    [ -f "$f" ] || { echo "window_fuzz: $f missing (build: scripts/build.sh x86_64)" >&2; exit 2; }
done
export E2E_PROGTOOL="$build/progtool.exe" E2E_FTD2XX_DLL="$build/sim/FTD2XX.DLL" E2E_SCENARIOS="$root/sim/scenarios"
# A folder per seed: runs side by side keep their own. A replay has a folder
# of its own, so that the file it repeats (in the failing seed's folder) is
# not cleared before it is read, whatever seed the replay is given.
work="$build/window-fuzz-work/seed-$seed"
for arg in "$@"; do [ "$arg" != --replay ] || work="$build/window-fuzz-work/replay"; done
export E2E_WORK_DIR="${E2E_WORK_DIR:-$work}"
rm -rf "$E2E_WORK_DIR"
mkdir -p "$E2E_WORK_DIR"
export TZ="${E2E_TZ:-Asia/Kolkata}"
[ "${E2E_USE_DISPLAY:-0}" = 1 ] || unset DISPLAY

# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh" || exit 2

# The fuzzing time, the shortening of each kind of failure, and room for the
# station starts: nothing outlives this.
limit=$(( ${seconds%.*} + 900 ))
timeout --kill-after=10 "$limit" "$WINE64" "$fuzzer" --seconds "$seconds" --seed "$seed" "$@"
rc=$?
[ $rc = 124 ] && echo "window_fuzz: no end after $limit s; stopped"
exit $rc
