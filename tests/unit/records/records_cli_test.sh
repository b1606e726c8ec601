#!/usr/bin/env bash
# progtool-records as a user runs it, where only the real program shows the
# fault: a standard output that cannot be written, a report cut by a file
# size limit, a run interrupted by a signal, a report folder the user cannot
# create files in, a report name as long as a name may be.
# Usage: records_cli_test.sh PROGRAM SCRATCH_FOLDER
set -u
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/A/logs"
cd "$work" || exit 2
# shellcheck source=../../common/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../common/checks.sh"

log=A/logs/2024-03-15-10-00-00.log
{
    printf 'Log started. Location ID:1\r\n'
    for i in $(seq 1 3000); do printf 'Old SN: FT%06d\r\nNew SN: VEK65F4%04X\r\n' "$i" "$i"; done
} > "$log"

for asked in --help -h '/?'; do
    "$program" "$asked" > out.txt 2> err.txt
    code=$?
    check "$asked prints the usage on the standard output, exit 0 (got $code, $(cat err.txt))" \
        test "$code" -eq 0 -a ! -s err.txt
    check "$asked: the usage's first line: $(head -c 200 out.txt)" grep -q "^usage: progtool-records \[--station NAME=FOLDER\]" out.txt
done
"$program" --bogus 2> err.txt
code=$?
check "an unknown option is a usage error on stderr, exit 2 (got $code)" test "$code" -eq 2
check "with the usage: $(cat err.txt)" grep -q "^usage: progtool-records" err.txt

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

# A run long enough to be stopped while its report is written: a million runs
# without a new serial number, one CSV row each.
mkdir -p B/logs
{ printf 'Log started. Location ID:1\r\n'; yes $'Old SN: FT1\r' | head -n 1000000; } > B/logs/2024-03-15-10-00-00.log
temporaries() { ls | grep -E '^slow\.csv\.[0-9]+\.tmp$'; }
# start_slow_run: in its own process group (job control), so that SIGINT is
# not ignored as it is for a script's background job; stopped once its
# temporary file is there. Sets pid.
set -m
start_slow_run() {
    "$program" B --csv slow.csv > /dev/null 2> slow-err.txt &
    pid=$!
    for _ in $(seq 1 1000); do temporaries > /dev/null && break; sleep 0.01; done
    kill -STOP "$pid"
}
# finish_run: waits for the run to end (a wait also returns when it stops). Sets code.
finish_run() {
    while :; do
        wait "$pid"
        code=$?
        [ "$code" -ne $((128 + $(kill -l STOP))) ] && return
    done
}
for signal in INT TERM; do
    start_slow_run
    check "a run stopped while its report is written ($signal): $(temporaries | tr '\n' ' ')" temporaries > /dev/null
    kill -"$signal" "$pid"
    kill -CONT "$pid"
    finish_run
    check "SIG$signal ends the run as the signal does (got $code)" test "$code" -eq $((128 + $(kill -l "$signal")))
    check "and its temporary file is removed: $(temporaries | tr '\n' ' ')" test -z "$(temporaries)"
done

# A killed run leaves its file; the next run of that report clears such
# files, only of its own pattern, and never one another run is writing.
start_slow_run
running=$(temporaries)
touch slow.csv.123.tmp slow.csv.000000042.tmp slow.csv.12a.tmp slow.csv.1.tmp.keep other.csv.5.tmp slow.html.7.tmp
"$program" A --csv slow.csv > out.txt 2> err.txt
code=$?
check "a run beside a killed run's files is clean (exit $code, $(cat err.txt))" test "$code" -eq 0
check "it clears the files left: $(temporaries | tr '\n' ' ')" test "$(temporaries)" = "$running"
check "and leaves other names" test -f slow.csv.12a.tmp -a -f slow.csv.1.tmp.keep -a -f other.csv.5.tmp -a -f slow.html.7.tmp
kill -CONT "$pid"
finish_run
check "the run it left alone completes (exit $code, $(cat slow-err.txt))" test "$code" -eq 0
check "and puts its report in place: $(temporaries | tr '\n' ' ')" test -z "$(temporaries)" -a "$(wc -l < slow.csv)" -eq 1000001
set +m
rm -f B/logs/* slow.*

# A name of 250 characters fits; a temporary name 14 longer would not.
long=$(printf 'r%.0s' $(seq 1 246)).csv
"$program" A --csv "$long" > out.txt 2> err.txt
code=$?
check "a report named with 250 characters is written (exit $code, $(cat err.txt))" test "$code" -eq 0 -a -s "$long"
rm -f "$long"

# Root creates files anywhere: the folder is made closed to another user.
# That user must reach the program and the logs, which the clone's folder
# may not let it (a 0700 home or mktemp folder): the case runs in a folder of
# its own under the system's temporary folder, with a copy of the program.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    closed=$(mktemp -d "${TMPDIR:-/tmp}/records-cli-closed.XXXXXX")
    chmod 0755 "$closed"
    cp "$program" "$closed/progtool-records"
    mkdir -p "$closed/A/logs" "$closed/pm/rep2"
    cp "$log" "$closed/A/logs/"
    echo "older report" > "$closed/pm/rep2/r.csv"
    chmod 0666 "$closed/pm/rep2/r.csv"
    chmod 0755 "$closed/pm/rep2"
    chmod -R a+rX "$closed/A"
    as_other() { (cd "$closed" && setpriv --reuid=65534 --regid=65534 --clear-groups "$@"); }
    if ! as_other test -x ./progtool-records -a -r A/logs; then
        echo "skipped: a folder closed to the user (user 65534 cannot reach $closed)"
    else
        as_other ./progtool-records A --csv pm/rep2/r.csv > out.txt 2> err.txt
        code=$?
        check "a report folder closed to the user is exit 2 (got $code)" test "$code" -eq 2
        check "and names the folder: $(head -1 err.txt)" test "$(head -1 err.txt)" = \
            "progtool-records: cannot create a temporary file in the folder pm/rep2 to write pm/rep2/r.csv: Permission denied"
        check "the report is left as it was" test "$(cat "$closed/pm/rep2/r.csv")" = "older report"
    fi
    rm -rf "$closed"
else
    echo "skipped: a folder closed to the user (needs root and setpriv to act as another user)"
fi

exit $((failures > 0))
