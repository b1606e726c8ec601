# shellcheck shell=bash
# Sourced by the tests written in shell: `check WHAT CONDITION...` prints
# "ok: WHAT" or "FAILED: WHAT" and counts the failures; end with
# `exit $((failures > 0))`.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
