#!/usr/bin/env bash
# The guide's picture taker under Wine, on plans that cannot be done: a step
# whose dialog never comes, and a step that waits longer than its limit. Each
# must end the picture taking within its bound, with a line naming the scene
# and the step, never wait on.
#
#   guide_step_bound.sh WINE_SESSION_SCRIPT STATE GUIDE_EXE PROGTOOL_EXE FTD2XX_DLL WORK_FOLDER
set -u
session_script=$1 state=$2 guide=$3 progtool=$4 dll=$5 work=$6
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2
# shellcheck source=../common/checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/../common/checks.sh"

# run NAME LIMIT PLAN: the picture taker on PLAN, each step limited to LIMIT s.
run() {
    printf '%s\n' "$3" >"$1.plan"
    local started=$SECONDS
    GUIDE_STEP_LIMIT_SECONDS=$2 WINE_RUN_LIMIT=100 bash "$session_script" run "$state" "$guide" "$progtool" "$dll" \
        "$work/$1.work" "$work/$1.out" "$work/$1.plan" >"$1.stdout" 2>"$1.stderr"
    code=$?
    took=$((SECONDS - started))
    echo "$1: exit code $code after $took s; $(tr '\n' ' ' <"$1.stderr")"
}

# A dialog that never comes: the claim fails after its own wait (10 s).
run no_dialog 60 "scene shift
step waits_for_a_dialog
do start progtool.exe
expect dialog There is no such dialog"
check "a dialog that never comes fails the run (exit $code)" test "$code" -eq 1
check "naming the scene and the step" grep -q "^guide: scene shift, step waits_for_a_dialog: .*the guide says dialog" \
    no_dialog.stderr
check "within its wait (took $took s)" test "$took" -lt 60

# A step that outlasts its limit: INIT, a Program run of two seconds, then a
# wait of 10 s for a dialog that never comes, in a step limited to 5 s.
run over_limit 5 "scene shift
step start
do start progtool.exe
step waits_past_its_limit
do click INIT
do press Enter
do click OK"
check "a step past its limit is stopped (exit $code)" test "$code" -eq 3
check "naming the scene and the step" grep -q "^guide: scene shift, step waits_past_its_limit: not done within 5 s; stopped" \
    over_limit.stderr
check "soon after its limit (took $took s)" test "$took" -lt 40

exit $((failures > 0))
