# Sourced by the scripts that run the Windows build under Wine.
#
#   . scripts/wine_env.sh
#
# Sets up and exports:
#   WINEPREFIX  a prefix of our own (default /tmp/progtool-wine), created if missing
#   WINEDEBUG   -all
#   DISPLAY     the caller's display if it answers, otherwise a private Xvfb
#   WINE64      the 64-bit loader (the plain `wine` wrapper tries the 32-bit
#               loader first, which cannot run here)
# and keeps one wineserver running for the prefix, so that each program start
# costs about a second instead of three. An EXIT trap stops the wineserver and
# the Xvfb that this file started; call wine_env_cleanup yourself if you
# replace the trap.

export WINEPREFIX="${WINEPREFIX:-/tmp/progtool-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINE64=/usr/lib/wine/wine64
WINESERVER_BIN=/usr/lib/wine/wineserver64
[ -x "$WINESERVER_BIN" ] || WINESERVER_BIN=wineserver

_wine_env_xvfb_pid=
_wine_env_started_server=

wine_env_cleanup() {
    if [ -n "$_wine_env_started_server" ]; then
        "$WINESERVER_BIN" -k >/dev/null 2>&1 || true
        _wine_env_started_server=
    fi
    if [ -n "$_wine_env_xvfb_pid" ]; then
        kill "$_wine_env_xvfb_pid" 2>/dev/null || true
        wait "$_wine_env_xvfb_pid" 2>/dev/null || true
        _wine_env_xvfb_pid=
    fi
}

_wine_env_display_works() {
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

if ! _wine_env_display_works; then
    command -v Xvfb >/dev/null 2>&1 || { echo "wine_env: Xvfb is not installed" >&2; return 1 2>/dev/null || exit 1; }
    _wine_env_fifo="$(mktemp -u /tmp/wine_env_display.XXXXXX)"
    mkfifo "$_wine_env_fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$_wine_env_fifo" >/dev/null 2>&1 &
    _wine_env_xvfb_pid=$!
    _wine_env_num=
    read -r -t 20 _wine_env_num <"$_wine_env_fifo" || true
    rm -f "$_wine_env_fifo"
    if [ -z "$_wine_env_num" ]; then
        echo "wine_env: Xvfb did not start" >&2
        kill "$_wine_env_xvfb_pid" 2>/dev/null
        _wine_env_xvfb_pid=
        return 1 2>/dev/null || exit 1
    fi
    export DISPLAY=":$_wine_env_num"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine_env: creating Wine prefix $WINEPREFIX (once, about 10 s)" >&2
    "$WINE64" wineboot -i >/dev/null 2>&1 || true
    timeout 30 "$WINESERVER_BIN" -w >/dev/null 2>&1 || true
fi

# On a private Xvfb there is no window manager. Wine then waits up to 2 s for
# a manager that never answers whenever a top-level window is hidden or
# destroyed (every message box, every program end) unless it treats its
# windows as unmanaged. On the user's own display the manager does its job.
_wine_env_managed=Y
[ -n "$_wine_env_xvfb_pid" ] && _wine_env_managed=N
if ! grep -q "^\"Managed\"=\"$_wine_env_managed\"" "$WINEPREFIX/user.reg" 2>/dev/null; then
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$_wine_env_managed" /f >/dev/null 2>&1 || true
    timeout 30 "$WINESERVER_BIN" -w >/dev/null 2>&1 || true
fi

# A persistent wineserver for this prefix (no-op if one is already up).
"$WINESERVER_BIN" -p >/dev/null 2>&1 && _wine_env_started_server=1

trap wine_env_cleanup EXIT
