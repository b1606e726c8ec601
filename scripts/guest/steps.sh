# Sourced by the guest scripts: runs one long step with a time limit, prints
# what it is doing and how long it took, and on failure names the step and
# the log to read.
#
#   step "what" SECONDS LOGFILE command args...

step() {
    local what="$1" limit="$2" log="$3"
    shift 3
    local start rc
    start=$(date +%s)
    echo "guest: $what ... (at most ${limit} s, log $log)"
    if timeout --kill-after=10 "$limit" "$@" >"$log" 2>&1; then
        echo "guest: $what: done in $(( $(date +%s) - start )) s"
        return 0
    else
        rc=$?
    fi
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        echo "guest: FAILED: $what: no end after ${limit} s; log: $log" >&2
    else
        echo "guest: FAILED: $what (exit code $rc); log: $log" >&2
    fi
    tail -n 20 "$log" >&2 || true
    return 1
}
