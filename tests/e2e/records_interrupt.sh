#!/usr/bin/env bash
# progtool-records.exe under Wine, ended by Ctrl-C while it writes its CSV:
# Wine hands SIGINT to the program as the console's Ctrl-C event, as a user's
# Ctrl-C in a terminal does. The temporary report file must be gone after.
#
#   records_interrupt.sh WINE_SESSION_SCRIPT STATE RECORDS_EXE WORK_FOLDER
set -u
session_script=$1 state=$2 records=$3 work=$4
rm -rf "$work"
mkdir -p "$work/B/logs"
cd "$work" || exit 2
{ printf 'Log started. Location ID:1\r\n'; yes $'Old SN: FT1\r' | head -n 1000000; } > B/logs/2024-03-15-10-00-00.log

# Job control: SIGINT is not ignored in a background job of its own group.
set -m
WINE_RUN_LIMIT=60 bash "$session_script" run "$state" "$records" B --csv slow.csv > out.txt 2> err.txt &
runner=$!
for _ in $(seq 1 2000); do ls | grep -qE '^slow\.csv\.[0-9]+\.tmp$' && break; sleep 0.01; done
program=$(pgrep -P "$runner")  # the Windows program's own process under `timeout`
if [ -z "$program" ] || ! ls | grep -qE '^slow\.csv\.[0-9]+\.tmp$'; then
    echo "FAILED: the run ended before it could be interrupted: $(ls | tr '\n' ' ')"
    exit 1
fi
# Held still so that it cannot end before the signal comes.
kill -STOP "$program"
kill -INT "$program"
kill -CONT "$program"
wait "$runner"
echo "the run ended with exit code $?; the folder holds: $(ls | tr '\n' ' ')"
if [ -s out.txt ] || [ -e slow.csv ]; then
    echo "FAILED: the run was not interrupted (it wrote its summary or its report)"
    exit 1
fi
if ls | grep -qE '^slow\.csv\.[0-9]+\.tmp$'; then
    echo "FAILED: the interrupted run left its temporary file"
    exit 1
fi
echo "ok: Ctrl-C ended the run and its temporary file is removed"
