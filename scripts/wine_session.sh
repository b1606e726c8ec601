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
#                                        STATE is missing), for at most
#                                        WINE_RUN_LIMIT seconds (default 3600)
#
# CTest runs the end-to-end cases this way, with `start` and `stop` as its
# fixture (tests/e2e/CMakeLists.txt); the scripts source wine_env.sh, which
# keeps a session for as long as the shell runs.
#
# Environment: WINEPREFIX (default build/wineprefix of this checkout), WINEDEBUG (default
# -all), DISPLAY (with WINE_SESSION_PRIVATE_DISPLAY=1 a private Xvfb all the
# same, unless E2E_USE_DISPLAY=1). With WINE_SESSION_FULL_DISK=1 and as root, `start` also
# mounts a small tmpfs that the end-to-end tests of a full disk fill up
# (E2E_FULL_DISK in STATE; `stop` unmounts it); otherwise E2E_FULL_DISK is
# left empty and those tests are skipped.
set -u

wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver
# A prefix for each checkout: two checkouts' sessions (say, a CI run beside
# a developer's tests) must not share a wineserver, which one's stop would end
# under the other's programs.
export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wineprefix}"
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

# A window manager names itself on the root window (EWMH). Without xprop we
# cannot tell, and take the caller's display for a desktop that has one.
window_manager_runs() {
    command -v xprop >/dev/null 2>&1 || return 0
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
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
# --foreground: the server it leaves stays in the caller's process group, so
# that a stopped run takes it down with it.
start_server() {
    if timeout --foreground 30 "$wineserver" -p >/dev/null 2>&1; then
        server_started=1
        return
    fi
    # One is running already. One that a program started ends a few seconds
    # after that program: wait for it and start ours. One kept running by
    # someone else's session is used as it is.
    timeout 10 "$wineserver" -w >/dev/null 2>&1
    timeout --foreground 30 "$wineserver" -p >/dev/null 2>&1 && server_started=1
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

# A value in system.reg of the prefix: reg_value 'SECTION' NAME -> its text.
reg_value() {
    # Through the environment: awk -v would take the backslashes as escapes.
    REG_SECTION="[$1]" REG_NAME="\"$2\"=" awk '
        BEGIN { section = ENVIRON["REG_SECTION"]; name = ENVIRON["REG_NAME"] }
        index($0, "[") == 1 { inside = index($0, section) == 1 }
        inside && index($0, name) == 1 { print substr($0, length(name) + 1); exit }
    ' "$WINEPREFIX/system.reg" 2>/dev/null
}

# A crash ends the program at once, with its address on stderr ("wine:
# Unhandled page fault on execute access to ... at address ..."), and the
# exception code as exit code, instead of starting winedbg, whose crash
# dialog waits for a click that never comes. Wine 8.0 runs the command in
# AeDebug's Debugger; one that cannot start ("false") ends the process. Auto
# must be 1: with 0, a program that has loaded user32 first asks in a message
# box. (Checked with a crashing probe: tests/runtime/crash_probe.cpp.)
crash_debugger_off() {
    local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
    local section='Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug'
    [ "$(reg_value "$section" Debugger)" = '"false"' ] ||
        timeout 60 "$wine64" reg add "$key" /v Debugger /d false /f </dev/null >/dev/null 2>&1
    [ "$(reg_value "$section" Auto)" = '"1"' ] ||
        timeout 60 "$wine64" reg add "$key" /v Auto /d 1 /f </dev/null >/dev/null 2>&1
}

# The title bar's minimise, maximise and close glyphs (and the scroll arrows)
# are drawn with the Marlett symbol font. Debian's fonts-wine puts it in
# Wine's data folder, /usr/share/wine/fonts, but Debian's Wine 8.0 does not
# load fonts from there (its data folder is /usr/lib/wine/../../share/wine,
# and no font of that folder is ever opened: strace, WINEDEBUG=+font), so the
# title bar shows the letters "0 1 r". A copy in the prefix's Fonts folder is
# loaded.
symbol_font_in_prefix() {
    local font=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
    [ -f "$fonts/marlett.ttf" ] && return 0
    if [ ! -f "$font" ]; then
        echo "wine_session: $font is missing (package fonts-wine, bash scripts/setup.sh): title bars show \"0 1 r\"" >&2
        return 0
    fi
    mkdir -p "$fonts" && cp "$font" "$fonts/"
}

start() {
    local state=$1
    xvfb_pid=
    server_started=
    mount_full_disk
    # The test runs want a private display, the same on every machine, unless
    # someone wants to watch them (E2E_USE_DISPLAY=1).
    [ "${WINE_SESSION_PRIVATE_DISPLAY:-0}" = 1 ] && [ "${E2E_USE_DISPLAY:-0}" != 1 ] && unset DISPLAY
    display_works || start_xvfb || return 1

    # A prefix being made carries a mark until wineboot has ended well: one
    # whose making was stopped (a run stopped from outside; it lacks its system
    # DLLs, and wineboot cannot mend it) is made again, not used half made.
    if [ -f "$WINEPREFIX/.being-made" ]; then
        echo "wine_session: $WINEPREFIX was left half made: made again" >&2
        rm -rf "${WINEPREFIX:?}"
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine_session: creating Wine prefix $WINEPREFIX (once, about 10 s)" >&2
        mkdir -p "$WINEPREFIX"
        : >"$WINEPREFIX/.being-made"
        timeout --kill-after=10 300 "$wine64" wineboot -i </dev/null >/dev/null 2>&1 &&
            timeout 30 "$wineserver" -w >/dev/null 2>&1 && rm -f "$WINEPREFIX/.being-made"
    fi
    start_server
    crash_debugger_off

    # Without a window manager (a private Xvfb, or a caller's display that has
    # none) Wine waits up to 2 s for a manager that never answers whenever a
    # top-level window is hidden or destroyed (every message box, every
    # program end: 2,008-2,026 ms from Close to the end) unless it treats its
    # windows as unmanaged. Where a manager runs, it does its job.
    local managed=N
    [ -z "$xvfb_pid" ] && window_manager_runs && managed=Y
    if ! grep -q "^\"Managed\"=\"$managed\"" "$WINEPREFIX/user.reg" 2>/dev/null; then
        timeout 60 "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f </dev/null >/dev/null 2>&1
    fi
    symbol_font_in_prefix
    # Wine's own background programs (services, the desktop window) start
    # with the first program of a session and inherit its streams: start them
    # here, on no stream of a test.
    timeout 60 "$wine64" cmd /c exit </dev/null >/dev/null 2>&1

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
    [ -n "$session_server_started" ] && timeout --foreground 30 "$wineserver" -k >/dev/null 2>&1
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
        [ $# -ge 3 ] || { sed -n '10,13p' "$0" >&2; exit 2; }
        # shellcheck disable=SC1090
        [ -f "$2" ] && . "$2"
        shift 2
        # Bounded: WINE_RUN_LIMIT seconds (CTest sets it below its own limit,
        # so that this one ends the program and CTest's is the backstop). A
        # start that fails before the program prints anything leaves only its
        # exit code: it is said, so that whose failure it was can be told.
        timeout --kill-after=10 "${WINE_RUN_LIMIT:-3600}" "$wine64" "$@"
        code=$?
        [ "$code" -eq 0 ] || echo "wine_session: $1 ended with exit code $code" >&2
        exit "$code" ;;
    *) sed -n '7,14p' "$0" >&2; exit 2 ;;
esac
