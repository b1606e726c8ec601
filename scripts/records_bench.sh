#!/usr/bin/env bash
# Benchmark of progtool-records over a year of a whole line: 10 stations x 250
# shifts x 6,000 adapters, 15 million records in the station's log format.
# Prints the time and the peak memory of each run, and a lookup of one
# serial number beside grep over the same logs; asserts nothing.
#
#   scripts/records_bench.sh [STATIONS SHIFTS ADAPTERS]
#
# LOOKUP_ONLY=1: the lookups only. RECORDS_BEFORE=PATH: each run of
# progtool-records is measured with that build of it first (another
# commit's), then with this one, side by side over the same logs.
#
# The logs (557 MiB) are generated once under build/records-bench and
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

# Time, processor time (user and system: what a busy shared machine does not
# blur) and peak resident memory of one run (the child's maximum RSS).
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
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
peak, cpu = usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime
print(f"| {label} | {elapsed:.1f} s | {cpu:.2f} s | {peak:.0f} MiB | exit code {code} |")
PY
}

records=build/native/src/records/progtool-records
# measure_records LABEL ARGS...: this build, after RECORDS_BEFORE's when given.
measure_records() {
  local label=$1
  shift
  if [ -n "${RECORDS_BEFORE:-}" ]; then
    measure "$label (before)" "$RECORDS_BEFORE" "$@"
    measure "$label (now)" "$records" "$@"
  else
    measure "$label" "$records" "$@"
  fi
}
# A serial number of the middle of the year, new and old (the old one is on
# every station: the generator counts the factory's numbers alike).
middle=$(find "$dir"/logs/station-05/logs -name '*.log' | sort | sed -n "$(((shifts + 1) / 2))p")
first_after() {  # first_after PREFIX: the serial number of the first such line past the file's middle
  awk -v from="$adapters" -v prefix="$1" 'NR >= from && index($0, prefix) == 1 { sub(/\r$/, ""); print substr($0, 9); exit }' "$middle"
}
new_sn=$(first_after "New SN: ")
old_sn=$(first_after "Old SN: ")
cat "$dir"/logs/station-*/logs/*.log >/dev/null  # into the page cache, as for a person at the line PC
echo "| run | time | processor time | peak memory | result |"
echo "|---|---|---|---|---|"
measure "grep -rlF $new_sn" grep -rlF "$new_sn" "$dir/logs"
measure_records "lookup $new_sn and its chain" "$dir"/logs/station-* --serial "$new_sn"
measure "grep -rlF $old_sn" grep -rlF "$old_sn" "$dir/logs"
measure_records "lookup $old_sn (on 10 stations) and its chains" "$dir"/logs/station-* --serial "$old_sn"
# A returned batch: 1,000 serial numbers spread over the year, one per line.
grep -rh '^New SN: ' "$dir/logs" | awk -v every="$((stations * shifts * adapters / 1000))" \
  'NR % every == 0 { sub(/\r$/, ""); print substr($0, 9) }' | head -1000 >"$dir/returned-batch.txt"
measure_records "lookup of a returned batch, $(wc -l <"$dir/returned-batch.txt") serial numbers (--serial-file)" \
  "$dir"/logs/station-* --serial-file "$dir/returned-batch.txt"
[ "${LOOKUP_ONLY:-}" = 1 ] && exit 0
measure_records "summary only" "$dir"/logs/station-*
measure_records "summary and CSV" "$dir"/logs/station-* --csv "$dir/records.csv"
measure_records "summary, CSV and HTML" "$dir"/logs/station-* --csv "$dir/records.csv" --html "$dir/records.html"
echo "records bench: CSV $(du -h "$dir/records.csv" | cut -f1), HTML $(du -h "$dir/records.html" | cut -f1)"
