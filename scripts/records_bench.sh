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
import os, resource, subprocess, sys, time
label, args = sys.argv[1], sys.argv[2:]
started = time.monotonic()
with open("/dev/null", "w") as sink:
    code = subprocess.run(args, stdout=sink).returncode
elapsed = time.monotonic() - started
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
peak, cpu = usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime
decimals = int(os.environ.get("MEASURE_DECIMALS", "1"))  # of the time
print(f"| {label} | {elapsed:.{decimals}f} s | {cpu:.2f} s | {peak:.0f} MiB | exit code {code} |")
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

# --- The reports: the CSV and the page, native and under Wine. -------------
# Each run beside what the disk and a plain tool need for the same bytes,
# measured in this run: the logs read (cat) and a file of the CSV's size
# written over an older one in the same folder (dd), as each run's report
# replaces the one before it. RECORDS_BEFORE's reports are compared byte for
# byte with this build's (the page's time of making aside), native and
# Windows. RECORDS_WINE=0 leaves the Windows build out.
seconds_of() { awk -F'|' '{ split($3, t, " "); print t[1] }' <<<"$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
# digest FILE [page|wine-page]: of the bytes, the page's time of making aside
# (and the Z: before the folders the Windows build was given).
digest() {
  case "${2:-}" in
    page) sed 's/Report of [0-9: -]* (local time)/Report of (local time)/' "$1" | sha1sum | cut -d' ' -f1 ;;
    wine-page) sed 's/Report of [0-9: -]* (local time)/Report of (local time)/; s#Z:/#/#g' "$1" | sha1sum | cut -d' ' -f1 ;;
    *) sha1sum <"$1" | cut -d' ' -f1 ;;
  esac
}
same_bytes() {  # same_bytes WHAT DIGEST DIGEST
  if [ "$2" = "$3" ]; then echo "records bench: $1 byte for byte the same"; else echo "records bench: $1 DIFFER"; fi
}
# measure_report LABEL PROGRAM ARGS...: the row as measure prints it, in
# hundredths of a second (a yardstick takes a fraction of one); the seconds in
# $report_seconds.
measure_report() {
  local label=$1 row
  shift
  row=$(MEASURE_DECIMALS=2 measure "$label" "$@")
  echo "$row"
  report_seconds=$(seconds_of "$row")
}
logs=("$PWD/$dir"/logs/station-*)  # as the Windows build is given them, Z: aside
csv="$dir/records.csv" html="$dir/records.html"
"$records" "${logs[@]}" --csv "$csv" --html "$html" >/dev/null || true  # the reports each run replaces
csv_bytes=$(stat -c %s "$csv")
yardstick="$dir/write-yardstick"
dd if=/dev/zero of="$yardstick" bs=1M count=$((csv_bytes / 1048576)) status=none  # the older file it replaces
measure_report "cat of the logs (read)" cat "$dir"/logs/station-*/logs/*.log
read_seconds=$report_seconds
measure_report "dd of $((csv_bytes / 1048576)) MiB over an older file (write)" \
  dd if=/dev/zero of="$yardstick" bs=1M count=$((csv_bytes / 1048576)) status=none
write_seconds=$report_seconds
rm -f "$yardstick"
disk=$(awk -v r="$read_seconds" -v w="$write_seconds" 'BEGIN { print r + w }')
echo "records bench: the reports' yardstick, read and write: $disk s; the CSV's rows are made on $(nproc) thread(s) (the cores the run may use)"
if [ -n "${RECORDS_BEFORE:-}" ]; then
  measure_report "summary and CSV (before)" "$RECORDS_BEFORE" "${logs[@]}" --csv "$csv"
  echo "records bench: summary and CSV (before) $(ratio "$report_seconds" "$disk") the yardstick"
  measure_report "summary, CSV and HTML (before)" "$RECORDS_BEFORE" "${logs[@]}" --csv "$csv" --html "$html"
  before_csv=$(digest "$csv") before_html=$(digest "$html" page)
fi
measure_report "summary and CSV" "$records" "${logs[@]}" --csv "$csv"
native_csv=$report_seconds
echo "records bench: summary and CSV $(ratio "$native_csv" "$disk") the yardstick"
measure_report "summary, CSV and HTML" "$records" "${logs[@]}" --csv "$csv" --html "$html"
native_html=$report_seconds
echo "records bench: summary, CSV and HTML $(ratio "$native_html" "$disk") the yardstick, $(ratio "$native_html" "$native_csv") the run with the CSV alone"
echo "records bench: CSV $(du -h "$csv" | cut -f1), HTML $(du -h "$html" | cut -f1)"
now_csv=$(digest "$csv") now_html=$(digest "$html" page)
if [ -n "${RECORDS_BEFORE:-}" ]; then
  same_bytes "CSV (native, before and now)" "$before_csv" "$now_csv"
  same_bytes "HTML (native, before and now)" "$before_html" "$now_html"
fi
if [ "${RECORDS_WINE:-1}" != 0 ]; then
  cmake --preset x86_64 >/dev/null
  nice cmake --build build/x86_64 -j2 --target progtool-records >/dev/null
  # shellcheck disable=SC1091
  . scripts/wine_env.sh 2>/dev/null
  exe=build/x86_64/progtool-records.exe
  wine_logs=()
  for folder in "${logs[@]}"; do wine_logs+=("Z:$(cd "$folder" && pwd)"); done
  wine_csv="Z:$(cd "$dir" && pwd)/records.csv" wine_html="Z:$(cd "$dir" && pwd)/records.html"
  "$WINE64" "$exe" --help >/dev/null  # the session's first start
  measure_report "summary only (Windows build, Wine)" "$WINE64" "$exe" "${wine_logs[@]}"
  wine_summary=$report_seconds
  measure_report "summary only (native, again beside it)" "$records" "${logs[@]}"
  echo "records bench: summary under Wine $(ratio "$wine_summary" "$report_seconds") the native"
  measure_report "summary and CSV (Windows build, Wine)" "$WINE64" "$exe" "${wine_logs[@]}" --csv "$wine_csv"
  echo "records bench: summary and CSV under Wine $(ratio "$report_seconds" "$native_csv") the native"
  measure_report "summary, CSV and HTML (Windows build, Wine)" "$WINE64" "$exe" "${wine_logs[@]}" \
    --csv "$wine_csv" --html "$wine_html"
  echo "records bench: summary, CSV and HTML under Wine $(ratio "$report_seconds" "$native_html") the native"
  same_bytes "CSV (Windows and native)" "$(digest "$csv")" "$now_csv"
  same_bytes "HTML (Windows and native)" "$(digest "$html" wine-page)" "$now_html"
fi
# --- end of the reports ------------------------------------------------------
