# Sourced inside the guest by every job: the Wine prefix, a display, and the
# persistent wineserver. Uses sh, not bash (the guest's init runs jobs with sh).
export HOME=/root
export WINEPREFIX=/root/prefix
export WINEARCH=win64
export WINEDEBUG=-all
export LANG=C.UTF-8
mark() { echo "mark: $*"; }

# Runs a Windows program and shows its output as it comes; returns the
# program's exit code (124 when it ran out of time). The output goes through a file: on the console Wine
# would paint it as a terminal screen, and a pipe would stay open as long as
# Wine's own background processes, which inherit it, live.
# Bounded by RUN_WINE_LIMIT seconds (default 2700), inside the boot's own limit.
run_wine() {
    : >/tmp/run_wine.out
    timeout --kill-after=10 "${RUN_WINE_LIMIT:-2700}" wine "$@" >/tmp/run_wine.out 2>&1 &
    run_wine_pid=$!
    tail -n +1 -f --pid="$run_wine_pid" /tmp/run_wine.out
    wait "$run_wine_pid"
}

# Programs must run from the guest's own disk, never from /io: Wine loads a
# program file read through the 9p share with some of its bytes wrong (the
# same file runs from /tmp; a static i686 program then jumps into its data).
# Copies /io/NAME... into /tmp/run and prints that folder.
local_copy() {
    mkdir -p /tmp/run
    for name in "$@"; do cp -r "/io/$name" /tmp/run/ || return 1; done
    echo /tmp/run
}

Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
export DISPLAY=:7
i=0
while [ ! -S /tmp/.X11-unix/X7 ] && [ $i -lt 60 ]; do sleep 1; i=$((i + 1)); done
[ -S /tmp/.X11-unix/X7 ] || { mark "Xvfb did not start"; cat /tmp/xvfb.log; }
