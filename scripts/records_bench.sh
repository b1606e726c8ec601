#!/usr/bin/env bash
# Benchmark of progtool-records over a year of a whole line: 10 stations x 250
# shifts x 6,000 adapters, 15 million records in the station's log format.
# Prints the time and the peak memory of each run; asserts nothing.
#
#   scripts/records_bench.sh [STATIONS SHIFTS ADAPTERS]
#
# The logs (about 600 MB) are generated once under build/records-bench and
# kept; the native build of progtool-records is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
stations=${1:-10}
shifts=${2:-250}
adapters=${3:-6000}

bash scripts/setup.sh >/dev/null
cmake --preset native >/dev/null
nice cmake --build build/native -j2 --target progtool-records records_make_logs >/dev/null

dir="build/records-bench/$stations-$shifts-$adapters"
if [ ! -f "$dir/complete" ]; then
  rm -rf "$dir"
  echo "records bench: writing the logs of $stations stations x $shifts shifts x $adapters adapters to $dir"
  started=$SECONDS
  build/native/tests/records_bench/records_make_logs "$dir/logs" "$stations" "$shifts" "$adapters"
  touch "$dir/complete"
  echo "records bench: logs written in $((SECONDS - started)) s"
fi
echo "records bench: $(find "$dir/logs" -name '*.log' | wc -l) log files, $(du -sh "$dir/logs" | cut -f1)"

# Time and peak resident memory of one run (the child's maximum RSS).
measure() {  # measure LABEL ARGS...
  local label=$1
  shift
  python3 - "$label" "$@" <<'PY'
import resource, subprocess, sys, time
label, args = sys.argv[1], sys.argv[2:]
started = time.monotonic()
with open("/dev/null", "w") as sink:
    code = subprocess.run(args, stdout=sink).returncode
elapsed = time.monotonic() - started
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"| {label} | {elapsed:.1f} s | {peak:.0f} MiB | exit code {code} |")
PY
}

records=build/native/src/records/progtool-records
echo "| run | time | peak memory | result |"
echo "|---|---|---|---|"
measure "summary only" "$records" "$dir"/logs/station-*
measure "summary and CSV" "$records" "$dir"/logs/station-* --csv "$dir/records.csv"
measure "summary, CSV and HTML" "$records" "$dir"/logs/station-* --csv "$dir/records.csv" --html "$dir/records.html"
echo "records bench: CSV $(du -h "$dir/records.csv" | cut -f1), HTML $(du -h "$dir/records.html" | cut -f1)"
