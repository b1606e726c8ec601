#!/usr/bin/env bash
# Builds the station (x86_64 and i686) and its benchmark, runs the benchmark
# against the real progtool.exe under Wine and prints its figures as a
# Markdown table. Figures are printed, never checked: the exit code is 0
# whenever the benchmark could run, whatever it measured.
#
#   scripts/bench.sh
#
# Environment:
#   BENCH_REPS         repetitions of the cheap measurements (default 5)
#   BENCH_BIG_LINES    lines of the long message list (default 120000)
#   BENCH_WINEPREFIX   Wine prefix to use (default /tmp/bench-wine)
#   BENCH_USE_DISPLAY  1: run on $DISPLAY instead of a private Xvfb
#   BENCH_PROGTOOL     another progtool.exe to measure (say, main's, for a
#                      figure before a change) with this tree's benchmark
#
# The benchmark is built with the x86_64 tree, in build/x86_64/tests/bench.
set -u

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 2
started=$(date +%s.%N)

bash scripts/setup.sh || exit 2
bash scripts/build.sh x86_64 i686 || exit 2

x64="$root/build/x86_64"
bench_build="$x64/tests/bench"

need() {
    [ -f "$1" ] || { echo "bench: $1 is missing" >&2; exit 2; }
}
need "${BENCH_PROGTOOL:-$x64/progtool.exe}"
need "$x64/sim/FTD2XX.DLL"
need "$root/build/i686/progtool32.exe"
need "$bench_build/progtool_bench.exe"
need "$bench_build/minimal_window.exe"

export E2E_PROGTOOL="${BENCH_PROGTOOL:-$x64/progtool.exe}"
export E2E_FTD2XX_DLL="${BENCH_FTD2XX_DLL:-$x64/sim/FTD2XX.DLL}"
export E2E_WORK_DIR="$bench_build/bench-work"
export BENCH_MINIMAL_WINDOW="${BENCH_MINIMAL_WINDOW:-$bench_build/minimal_window.exe}"
export BENCH_PROGTOOL32="$root/build/i686/progtool32.exe"
results="$bench_build/bench-results.tsv"
export BENCH_RESULTS="$results"
rm -rf "$E2E_WORK_DIR" "$results"
mkdir -p "$E2E_WORK_DIR"

# A prefix and wineserver of our own, so that other Wine work on this machine
# neither disturbs the figures nor is disturbed by them.
export WINEPREFIX="${BENCH_WINEPREFIX:-/tmp/bench-wine}"
[ "${BENCH_USE_DISPLAY:-0}" = 1 ] || unset DISPLAY
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh" || exit 2
echo "bench: display $DISPLAY, Wine prefix $WINEPREFIX, $(/usr/lib/wine/wine64 --version 2>/dev/null)"

# Other work on the machine shows in every figure: say how busy it was.
echo "bench: load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$WINE64" "$bench_build/progtool_bench.exe"
rc=$?
echo "bench: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
if [ -s "$results" ]; then
    echo "| figure | measured | target | met? |"
    echo "|---|---|---|---|"
    awk -F '\t' '{ printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4 }' "$results"
else
    echo "bench: no results (exit code $rc)" >&2
fi
echo
echo "bench: scripts/bench.sh took $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }') s (build included)"
exit $rc
