#!/usr/bin/env bash
# Shows progtool32.exe programming simulated adapters inside the emulated
# 32-bit test machine: INIT, then three adapters with Enter; prints the
# message list and the log and saves a screenshot as PNG.
#
#   scripts/demo32.sh
#
# Needs build/i686 (progtool32.exe, the 32-bit simulated FTD2XX.DLL) and
# build/x86_64 (progtool_demo.exe, the driver that works the window). Builds
# the guest image and its Wine prefix first if they are missing or out of date.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
i686="$root/build/i686"
x86_64="$root/build/x86_64"
# shellcheck source=guest/prepare.sh
. "$root/scripts/guest/prepare.sh"

guest_prepare demo32 "$i686/progtool32.exe" "$i686/sim/FTD2XX.DLL" "$x86_64/drive/progtool_demo.exe" \
    "$root/sim/scenarios/demo.scn" || exit $?
io="$GUEST_IO"
cat >"$io/job.sh" <<JOB
. /io/guest_env.sh
timeout --foreground 120 wineserver -p
mark "demo starting"
run=\$(local_copy progtool32.exe FTD2XX.DLL progtool_demo.exe demo.scn) || exit 1
run_wine \$run/progtool_demo.exe \$run/progtool32.exe \$run/FTD2XX.DLL \$run/demo.scn /tmp/demo /io/screenshot.png ${DEMO_PAUSE_MS:-1500}
rc=\$?
timeout --foreground 120 wineserver -k
exit \$rc
JOB

bash "$root/scripts/guest/run.sh" "$io" 1800
rc=$?
[ -f "$io/screenshot.png" ] && echo "demo32: screenshot $io/screenshot.png"
exit $rc
