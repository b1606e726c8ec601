#!/usr/bin/env bash
# A session for running the 64-bit Windows programs under Wine here: an X
# display (the caller's if it answers, otherwise a private Xvfb), the Wine
# prefix, and one wineserver kept running for the prefix, so that each program
# start costs about a second instead of three.
#
#   wine_session.sh start STATE          sets the session up; STATE (a shell file)
#                                        records its environment and what it started
#   wine_session.sh stop STATE           stops what `start` started
#   wine_session.sh run STATE PROG ARGS  runs a Windows program in the session
#                                        (without one, and without a display, if
#                                        STATE is missing)
#
# CTest runs the end-to-end cases this way, with `start` and `stop` as its
# fixture (tests/e2e/CMakeLists.txt); the scripts source wine_env.sh, which
# keeps a session for as long as the shell runs.
#
# Environment: WINEPREFIX (default /tmp/progtool-wine), WINEDEBUG (default
# -all), DISPLAY. With WINE_SESSION_FULL_DISK=1 and as root, `start` also
# mounts a small tmpfs that the end-to-end tests of a full disk fill up
# (E2E_FULL_DISK in STATE; `stop` unmounts it); otherwise E2E_FULL_DISK is
# left empty and those tests are skipped.
set -u

wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
export WINEPREFIX="${WINEPREFIX:-/tmp/progtool-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"

display_works() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo >/dev/null 2>&1; then
        xdpyinfo >/dev/null 2>&1
        return
    fi
    # Without xdpyinfo: a local display ":N" answers if its socket exists.
    case "$DISPLAY" in
        :*) local n="${DISPLAY#:}"; n="${n%%.*}"; [ -S "/tmp/.X11-unix/X$n" ] ;;
        *) return 0 ;;
    esac
}

# start_xvfb: a private display; sets DISPLAY and xvfb_pid.
start_xvfb() {
    command -v Xvfb >/dev/null 2>&1 || { echo "wine_session: Xvfb is not installed" >&2; return 1; }
    local fifo number=
    fifo="$(mktemp -u /tmp/wine_session_display.XXXXXX)"
    mkfifo "$fifo"
    # No stream of the caller stays open in it: CTest waits for a test's
    # output to end, which would be when Xvfb ends.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        echo "wine_session: Xvfb did not start" >&2
        kill "$xvfb_pid" 2>/dev/null
        return 1
    fi
    export DISPLAY=":$number"
}

# start_server: one wineserver for the prefix, kept running; sets server_started.
start_server() {
    if "$wineserver" -p >/dev/null 2>&1; then
        server_started=1
        return
    fi
    # One is running already. One that a program started ends a few seconds
    # after that program: wait for it and start ours. One kept running by
    # someone else's session is used as it is.
    timeout 10 "$wineserver" -w >/dev/null 2>&1
    "$wineserver" -p >/dev/null 2>&1 && server_started=1
}

# mount_full_disk: a 256k tmpfs the tests can fill to the last byte; sets full_disk.
mount_full_disk() {
    full_disk=
    [ "${WINE_SESSION_FULL_DISK:-0}" = 1 ] || return 0
    if [ "$(id -u)" != 0 ]; then
        echo "wine_session: not root, so no file system to fill: the tests of a full disk are skipped" >&2
        return 0
    fi
    full_disk="$(mktemp -d /tmp/progtool-full-disk.XXXXXX)"
    if ! mount -t tmpfs -o size=256k,mode=0777 tmpfs "$full_disk" 2>/dev/null; then
        rmdir "$full_disk"
        full_disk=
        echo "wine_session: cannot mount a tmpfs: the tests of a full disk are skipped" >&2
    fi
}

start() {
    local state=$1
    xvfb_pid=
    server_started=
    mount_full_disk
    display_works || start_xvfb || return 1

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine_session: creating Wine prefix $WINEPREFIX (once, about 10 s)" >&2
        "$wine64" wineboot -i </dev/null >/dev/null 2>&1
        timeout 30 "$wineserver" -w >/dev/null 2>&1
    fi
    start_server

    # On a private Xvfb there is no window manager. Wine then waits up to 2 s
    # for a manager that never answers whenever a top-level window is hidden
    # or destroyed (every message box, every program end) unless it treats its
    # windows as unmanaged. On the user's own display the manager does its job.
    local managed=Y
    [ -n "$xvfb_pid" ] && managed=N
    if ! grep -q "^\"Managed\"=\"$managed\"" "$WINEPREFIX/user.reg" 2>/dev/null; then
        "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f </dev/null >/dev/null 2>&1
    fi
    # Wine's own background programs (services, the desktop window) start
    # with the first program of a session and inherit its streams: start them
    # here, on no stream of a test.
    "$wine64" cmd /c exit </dev/null >/dev/null 2>&1

    echo "wine_session: display $DISPLAY${xvfb_pid:+ (private Xvfb)}, prefix $WINEPREFIX, wineserver" \
        "${server_started:+started and }kept running"
    {
        printf 'export WINEPREFIX=%q WINEDEBUG=%q DISPLAY=%q WINE64=%q\n' "$WINEPREFIX" "$WINEDEBUG" "$DISPLAY" "$wine64"
        [ -z "$full_disk" ] || printf 'export E2E_FULL_DISK=%q\n' "$full_disk"
        printf 'session_xvfb_pid=%q session_server_started=%q\n' "$xvfb_pid" "$server_started"
    } >"$state"
}

stop() {
    local state=$1 session_xvfb_pid='' session_server_started='' E2E_FULL_DISK=''
    [ -f "$state" ] || return 0
    # shellcheck disable=SC1090
    . "$state"
    [ -n "$session_server_started" ] && "$wineserver" -k >/dev/null 2>&1
    # After the wineserver: nothing may hold the file system when it goes.
    if [ -n "$E2E_FULL_DISK" ]; then
        umount "$E2E_FULL_DISK" 2>/dev/null || umount -l "$E2E_FULL_DISK" 2>/dev/null
        rmdir "$E2E_FULL_DISK" 2>/dev/null
    fi
    if [ -n "$session_xvfb_pid" ]; then
        kill "$session_xvfb_pid" 2>/dev/null
        # Not our child when `start` ran in another process: wait for it to go.
        for _ in $(seq 50); do kill -0 "$session_xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$state"
}

case "${1:-}:$#" in
    start:2) start "$2" ;;
    stop:2) stop "$2" ;;
    run:*)
        [ $# -ge 3 ] || { sed -n '8,10p' "$0" >&2; exit 2; }
        # shellcheck disable=SC1090
        [ -f "$2" ] && . "$2"
        shift 2
        exec "$wine64" "$@" ;;
    *) sed -n '7,13p' "$0" >&2; exit 2 ;;
esac
