#!/usr/bin/env bash
# A crash under Wine ends the program at once and prints its address: the
# crash probe must end within a few seconds with the exception's code and
# Wine's line naming the address, not wait in winedbg's crash dialog.
#
#   crash_ends_at_once.sh WINE_SESSION_SCRIPT STATE CRASH_PROBE_EXE
set -u
session_script=$1 state=$2 probe=$3
err=$(mktemp)
trap 'rm -f "$err"' EXIT
start=$(date +%s)
WINE_RUN_LIMIT=30 bash "$session_script" run "$state" "$probe" 2>"$err"
rc=$?
took=$(( $(date +%s) - start ))
cat "$err" >&2
# wine64 ends with the low byte of the exception code: 5 for 0xC0000005.
if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
    echo "FAILED: the crashed program still ran after 30 s (a crash dialog or debugger waits)"
    exit 1
fi
if [ "$rc" != 5 ]; then
    echo "FAILED: exit code $rc, expected 5 (the low byte of 0xC0000005)"
    exit 1
fi
if ! grep -q 'Unhandled page fault on execute access to 0*10 at address 0*10' "$err"; then
    echo "FAILED: Wine did not print the crash's address"
    exit 1
fi
echo "the crash ended the program after $took s with exit code $rc and its address printed"
