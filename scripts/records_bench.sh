#!/usr/bin/env bash
# Benchmark of progtool-records over a year of a whole line: 10 stations x 250
# shifts x 6,000 adapters, 15 million records in the station's log format,
# and the dense simulated line (ten stations, 2.4 million records, the runs
# hard to tell apart: what ambiguity costs). Prints the time, processor time
# and peak memory of each run beside a yardstick measured in the same run
# (reading the logs: cat; a lookup: grep over the same logs) with the
# ratios; asserts nothing.
#
#   scripts/records_bench.sh [STATIONS SHIFTS ADAPTERS]
#
# LOOKUP_ONLY=1: the lookups only. RECORDS_BEFORE=PATH: each run of
# progtool-records is measured with that build of it first (another
# commit's), then with this one, side by side over the same logs, and their
# outputs are compared byte for byte (the report's own time left out).
# progtool-records uses as many threads as the cores it may run on: pinned
# (taskset -c 12,13) the figures are those of a line PC of two cores.
#
# The logs (557 MiB, and 118 MiB of the dense line) are generated once under
# build/records-bench and kept; the native build of progtool-records is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
stations=${1:-10}
shifts=${2:-250}
adapters=${3:-6000}

bash scripts/setup.sh >/dev/null
cmake --preset native >/dev/null
nice cmake --build build/native -j2 --target progtool-records records_make_logs records_make_dense_logs >/dev/null

dir="build/records-bench/$stations-$shifts-$adapters"
if [ ! -f "$dir/complete" ]; then
  rm -rf "$dir"
  echo "records bench: writing the logs of $stations stations x $shifts shifts x $adapters adapters to $dir"
  started=$SECONDS
  build/native/tests/records_bench/records_make_logs "$dir/logs" "$stations" "$shifts" "$adapters"
  touch "$dir/complete"
  echo "records bench: logs written in $((SECONDS - started)) s"
fi
dense="build/records-bench/dense-110-2000"
if [ ! -f "$dense/complete" ]; then
  rm -rf "$dense"
  echo "records bench: writing the dense line's logs (ten stations, 110 days) to $dense"
  build/native/tests/records_bench/records_make_dense_logs "$dense/logs" 110 2000 >/dev/null
  touch "$dense/complete"
fi
# records_in LOGS: how many runs ("Old SN" lines) the logs hold, counted once.
records_in() {
  [ -f "$1/../records" ] || cat "$1"/*/logs/*.log | grep -c '^Old SN: ' >"$1/../records"
  cat "$1/../records"
}
echo "records bench: $(find "$dir/logs" -name '*.log' | wc -l) log files, $(du -sh "$dir/logs" | cut -f1), $(records_in "$dir/logs") records;" \
  "dense line: $(find "$dense/logs" -name '*.log' | wc -l) log files, $(du -sh "$dense/logs" | cut -f1), $(records_in "$dense/logs") records"
echo "records bench: progtool-records uses $(nproc) threads (the cores it may run on: nproc), $(nproc --all) cores on the machine"

out="$dir/outputs"
rm -rf "$out" && mkdir -p "$out"
figures="$out/figures"
# measure LABEL YARDSTICK RECORDS OUTPUT ARGS...: time, processor time (user
# and system: what a busy shared machine does not blur) and peak resident
# memory of one run (the child's maximum RSS), and each beside the figures of
# the run labelled YARDSTICK ("-": none); RECORDS ("-": none) gives the peak
# memory per record. The standard output goes to OUTPUT.
measure() {
  python3 - "$figures" "$@" <<'PY'
import resource, subprocess, sys, time
figures, label, yardstick, records, output, args = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6:]
started = time.monotonic()
with open(output, "wb") as sink:
    code = subprocess.run(args, stdout=sink).returncode
elapsed = time.monotonic() - started
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
peak, cpu = usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime
with open(figures, "a") as f:
    f.write(f"{label}\t{elapsed}\t{cpu}\t{peak}\n")
known = {}
for row in open(figures):
    name, *values = row.rstrip("\n").split("\t")
    known[name] = [float(v) for v in values]
memory = f"{peak:.0f} MiB"
if records != "-":
    memory += f" ({peak * 1048576 / int(records):.1f} B/record)"
beside = "| | |"
if yardstick in known:
    y = known[yardstick]
    beside = f"| {y[0]:.2f} s, {y[1]:.2f} s | {elapsed / y[0]:.1f}x, {cpu / y[1]:.1f}x |"
print(f"| {label} | {elapsed:.2f} s | {cpu:.2f} s | {memory} {beside} exit code {code} |")
PY
}

records=build/native/src/records/progtool-records
# The report's own time is the one byte that may differ between two runs.
without_report_time() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} \(local time\)/TIME (local time)/' "$1"; }
# same_outputs WHAT FILE...: each FILE of the build before beside this one's.
same_outputs() {
  local what=$1 file
  shift
  for file in "$@"; do
    if cmp -s <(without_report_time "$file.before") <(without_report_time "$file"); then
      echo "records bench: $what: $(basename "$file") the same as before"
    else
      echo "records bench: $what: $(basename "$file") DIFFERS from before"
    fi
  done
}
# measure_records LABEL YARDSTICK RECORDS ARGS...: this build, after
# RECORDS_BEFORE's when given (then the standard output and the CSV and
# page written, when asked for, are compared).
measure_records() {
  local label=$1 yardstick=$2 count=$3
  shift 3
  local name
  name=$(echo "$label" | tr -c 'A-Za-z0-9\n' '-' | cut -c1-60)
  local reports=()
  local arg
  for arg in "$@"; do
    case "$arg" in *.csv | *.html) reports+=("$arg") ;; esac
  done
  if [ -n "${RECORDS_BEFORE:-}" ]; then
    measure "$label (before)" "${yardstick/ (now)/ (before)}" "$count" "$out/$name.txt.before" "$RECORDS_BEFORE" "$@"
    for arg in "${reports[@]}"; do mv "$arg" "$arg.before"; done
    measure "$label (now)" "$yardstick" "$count" "$out/$name.txt" "$records" "$@"
    same_outputs "$label" "$out/$name.txt" "${reports[@]}"
  else
    measure "$label" "$yardstick" "$count" "$out/$name.txt" "$records" "$@"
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
logs=("$PWD/$dir"/logs/station-*)  # absolute: the Windows build is given the same folders after Z:
dense_logs=("$dense"/logs/S*)
mapfile -t log_files < <(find "$dir/logs" -name '*.log' | sort)
mapfile -t dense_files < <(find "$dense/logs" -name '*.log' | sort)
cat "${log_files[@]}" "${dense_files[@]}" >/dev/null  # into the page cache, as for a person at the line PC
count=$(records_in "$dir/logs")
dense_count=$(records_in "$dense/logs")
# A returned batch: 1,000 serial numbers spread over the year, one per line.
grep -rh '^New SN: ' "$dir/logs" | awk -v every="$((stations * shifts * adapters / 1000))" \
  'NR % every == 0 { sub(/\r$/, ""); print substr($0, 9) }' | head -1000 >"$dir/returned-batch.txt"
batch="returned batch, $(wc -l <"$dir/returned-batch.txt") serial numbers"
echo "| run | time | processor time | peak memory | yardstick: time, processor time | ratio: time, processor time | result |"
echo "|---|---|---|---|---|---|---|"
# The yardsticks: what the machine needs to read the logs, and a plain tool's search of them.
measure "read the logs: cat" - "$count" /dev/null cat "${log_files[@]}"
measure "grep -rlF $new_sn" - - /dev/null grep -rlF "$new_sn" "$dir/logs"
measure "grep -rlF $old_sn" - - /dev/null grep -rlF "$old_sn" "$dir/logs"
measure "grep -rhF -f ($batch)" - - /dev/null grep -rhF -f "$dir/returned-batch.txt" "$dir/logs"
measure_records "lookup $new_sn and its chain" "grep -rlF $new_sn" - "${logs[@]}" --serial "$new_sn"
measure_records "lookup $old_sn (on 10 stations) and its chains" "grep -rlF $old_sn" - "${logs[@]}" --serial "$old_sn"
measure_records "lookup of a $batch (--serial-file)" "grep -rhF -f ($batch)" - "${logs[@]}" --serial-file "$dir/returned-batch.txt"
[ "${LOOKUP_ONLY:-}" = 1 ] && exit 0
measure_records "summary only" "read the logs: cat" "$count" "${logs[@]}"

# --- The reports: the CSV and the page, native and under Wine. -------------
# Beside what the disk needs for the same bytes, measured in this run: the
# logs read (cat) and a file of the CSV's size written over an older one in
# the same folder (dd), as each run's report replaces the one before it; the
# page beside the run with the CSV alone. The Windows build's reports are
# compared byte for byte with the native ones (the page's time of making and
# the Z: before the folders aside). RECORDS_WINE=0 leaves the Windows build out.
now_label() { if [ -n "${RECORDS_BEFORE:-}" ]; then echo "$1 (now)"; else echo "$1"; fi; }
# digest FILE [wine]: of the bytes, the report's own time aside (and, for the
# Windows build's, the Z: before the folders it was given).
digest() {
  if [ "${2:-}" = wine ]; then without_report_time "$1" | sed 's#Z:/#/#g'; else without_report_time "$1"; fi | sha1sum | cut -d' ' -f1
}
same_bytes() {  # same_bytes WHAT DIGEST DIGEST
  if [ "$2" = "$3" ]; then echo "records bench: $1 byte for byte the same"; else echo "records bench: $1 DIFFER"; fi
}
csv="$dir/records.csv" html="$dir/records.html"
"$records" "${logs[@]}" --csv "$csv" --html "$html" >/dev/null || true  # the reports each run replaces
csv_mib=$(($(stat -c %s "$csv") / 1048576))
write_yardstick="$dir/write-yardstick"
dd if=/dev/zero of="$write_yardstick" bs=1M count="$csv_mib" status=none  # the older file it replaces
measure "write the CSV's bytes: dd of $csv_mib MiB" - - /dev/null dd if=/dev/zero of="$write_yardstick" bs=1M count="$csv_mib" status=none
rm -f "$write_yardstick"
python3 - "$figures" "write the CSV's bytes: dd of $csv_mib MiB" <<'PY'
import sys
known = {}
for row in open(sys.argv[1]):
    name, *values = row.rstrip("\n").split("\t")
    known[name] = [float(v) for v in values]
r, w = known["read the logs: cat"], known[sys.argv[2]]
with open(sys.argv[1], "a") as f:
    f.write(f"read the logs and write the CSV's bytes\t{r[0] + w[0]}\t{r[1] + w[1]}\t0\n")
print(f"| read the logs and write the CSV's bytes (the two above) | {r[0] + w[0]:.2f} s | {r[1] + w[1]:.2f} s | | | | |")
PY
measure_records "summary and CSV" "read the logs and write the CSV's bytes" "$count" "${logs[@]}" --csv "$csv"
measure_records "summary, CSV and HTML" "$(now_label "summary and CSV")" "$count" "${logs[@]}" --csv "$csv" --html "$html"
echo "records bench: CSV $(du -h "$csv" | cut -f1), HTML $(du -h "$html" | cut -f1)"
if [ "${RECORDS_WINE:-1}" != 0 ]; then
  now_csv=$(digest "$csv") now_html=$(digest "$html")
  cmake --preset x86_64 >/dev/null
  nice cmake --build build/x86_64 -j2 --target progtool-records >/dev/null
  # shellcheck disable=SC1091
  . scripts/wine_env.sh 2>/dev/null
  exe=build/x86_64/progtool-records.exe
  wine_logs=()
  for folder in "${logs[@]}"; do wine_logs+=("Z:$(cd "$folder" && pwd)"); done
  wine_csv="Z:$(cd "$dir" && pwd)/records.csv" wine_html="Z:$(cd "$dir" && pwd)/records.html"
  "$WINE64" "$exe" --help >/dev/null  # the session's first start
  measure "summary only (Windows build, Wine)" "$(now_label "summary only")" "$count" "$out/wine-summary.txt" "$WINE64" "$exe" "${wine_logs[@]}"
  measure "summary and CSV (Windows build, Wine)" "$(now_label "summary and CSV")" "$count" /dev/null "$WINE64" "$exe" "${wine_logs[@]}" --csv "$wine_csv"
  measure "summary, CSV and HTML (Windows build, Wine)" "$(now_label "summary, CSV and HTML")" "$count" /dev/null \
    "$WINE64" "$exe" "${wine_logs[@]}" --csv "$wine_csv" --html "$wine_html"
  same_bytes "CSV (Windows and native)" "$(digest "$csv")" "$now_csv"
  same_bytes "HTML (Windows and native)" "$(digest "$html" wine)" "$now_html"
fi
# --- end of the reports ------------------------------------------------------

# The dense line: a number given in the same second at two or three
# stations, failed runs whose writes landed, adapters back again.
measure "dense line: read the logs: cat" - "$dense_count" /dev/null cat "${dense_files[@]}"
measure_records "dense line: summary only" "dense line: read the logs: cat" "$dense_count" "${dense_logs[@]}"
dense_sn=$(grep -h -m1 '^New SN: ' "$(find "$dense/logs/S5/logs" -name '*.log' | sort | sed -n 500p)" | tr -d '\r' | cut -c9-)
measure "dense line: grep -rlF $dense_sn" - - /dev/null grep -rlF "$dense_sn" "$dense/logs"
measure_records "dense line: lookup $dense_sn and its chain" "dense line: grep -rlF $dense_sn" - "${dense_logs[@]}" --serial "$dense_sn"
echo "records bench: $(uptime)"
