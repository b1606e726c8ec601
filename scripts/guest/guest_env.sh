# Sourced inside the guest by every job: the Wine prefix, a display, and the
# persistent wineserver. Uses sh, not bash (the guest's init runs jobs with sh).
export HOME=/root
export WINEPREFIX=/root/prefix
export WINEARCH=win64
export WINEDEBUG=-all
export LANG=C.UTF-8
mark() { echo "mark: $*"; }

Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
export DISPLAY=:7
i=0
while [ ! -S /tmp/.X11-unix/X7 ] && [ $i -lt 60 ]; do sleep 1; i=$((i + 1)); done
[ -S /tmp/.X11-unix/X7 ] || { mark "Xvfb did not start"; cat /tmp/xvfb.log; }
