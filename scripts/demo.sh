#!/usr/bin/env bash
# Shows the station programming simulated adapters, under Wine.
#
#   scripts/demo.sh [BUILD_DIR]
#
# BUILD_DIR (default build/x86_64) must hold the built x86_64 tree: progtool.exe,
# the simulated FTD2XX.DLL and drive/progtool_demo.exe. The window opens on
# your display if DISPLAY is set and works, else on a private Xvfb. The demo
# presses INIT, programs three adapters with Enter (one adapter, replaced by a
# fresh one after each run), prints the message list, saves a screenshot
# (BUILD_DIR/demo/screenshot.png, path printed), closes the window and prints
# the log file. Set DEMO_PAUSE_MS to go slower or
# faster (default 1500), DEMO_SCENARIO to another scenario file (default
# sim/scenarios/demo.scn; sim/scenarios/line_pc.scn: each adapter comes back
# 4.5 s after its power cycle, as on a line PC that installs it anew).
set -u

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/x86_64}"
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "demo: no build folder ${1:-$root/build/x86_64}" >&2; exit 2; }

need() {
    [ -f "$1" ] || { echo "demo: $1 is missing; build the x86_64 tree first (target $2)" >&2; exit 2; }
}
need "$build/progtool.exe" progtool
need "$build/sim/FTD2XX.DLL" ftd2xx_sim
need "$build/drive/progtool_demo.exe" progtool_demo

scenario="$(realpath "${DEMO_SCENARIO:-$root/sim/scenarios/demo.scn}")" || exit 2
[ -f "$scenario" ] || { echo "demo: no scenario file $scenario" >&2; exit 2; }

out="$build/demo"
rm -rf "$out"
mkdir -p "$out"

# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh" || exit 2
echo "demo: display $DISPLAY, Wine prefix $WINEPREFIX"

"$WINE64" "$build/drive/progtool_demo.exe" \
    "$build/progtool.exe" "$build/sim/FTD2XX.DLL" "$scenario" \
    "$out" "$out/screenshot.png" "${DEMO_PAUSE_MS:-1500}"
rc=$?

if [ -f "$out/screenshot.png" ]; then
    echo "demo: screenshot $out/screenshot.png"
else
    echo "demo: no screenshot was saved" >&2
fi
exit $rc
