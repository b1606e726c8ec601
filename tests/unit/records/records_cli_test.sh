#!/usr/bin/env bash
# progtool-records as a user runs it, where only the real program shows the
# fault: a standard output that cannot be written, and a report cut by a file
# size limit. Usage: records_cli_test.sh PROGRAM SCRATCH_FOLDER
set -u
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/A/logs"
cd "$work" || exit 2
failures=0
check() {  # check WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

log=A/logs/2024-03-15-10-00-00.log
{
    printf 'Log started. Location ID:1\r\n'
    for i in $(seq 1 3000); do printf 'Old SN: FT%06d\r\nNew SN: VEK65F4%04X\r\n' "$i" "$i"; done
} > "$log"

"$program" A > /dev/full 2> err.txt
code=$?
check "a summary that cannot be written is exit 2 (got $code)" test "$code" -eq 2
check "and says so: $(cat err.txt)" grep -q "cannot write the summary" err.txt

# The CSV of 3000 records is about 300 KB; the limit lets 64 KB through. The
# signal of the limit is left at its default: the program must not die of it.
echo "older report" > report.csv
(ulimit -f 64; exec "$program" A --csv report.csv) > out.txt 2> err.txt
code=$?
check "a report cut by the size limit is exit 2 (got $code)" test "$code" -eq 2
check "and says so: $(cat err.txt)" grep -q "writing report.csv failed" err.txt
check "the older report is left as it was" test "$(cat report.csv)" = "older report"
check "no part of the new one stays: $(ls | tr "\n" " ")" test "$(ls | tr '\n' ' ')" = "A err.txt out.txt report.csv "

"$program" A --csv /dev/null > out.txt 2> err.txt
code=$?
check "a report to a device is written to it (exit $code, $(cat err.txt))" test "$code" -eq 0

# The command shown for a line's folder, pasted into the shell as shown.
mkdir -p bin "line/A/logs" "line/R&D/logs" "line/it's 2/logs"
ln -s "$program" bin/progtool-records
for station in "line/A" "line/R&D" "line/it's 2"; do cp "$log" "$station/logs/"; done
"$program" line > out.txt 2> err.txt
command=$(sed -n 's/^  progtool-records /progtool-records /p' err.txt)
check "the folder of station folders shows a command: $(cat err.txt)" test -n "$command"
PATH="$work/bin:$PATH" sh -c "$command" > out.txt 2> err.txt
code=$?
check "pasted, it reads all three stations ($command: exit $code, $(head -c 300 err.txt))" \
    grep -q "^totals: 3 station(s)" out.txt

exit $((failures > 0))
