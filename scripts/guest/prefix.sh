#!/usr/bin/env bash
# Creates the Wine prefix inside the guest image once (64-bit Wine with its
# 32-bit half, so a 64-bit test driver can drive the 32-bit program), with
# Wine's X11 "Managed"=N as on the host: without a window manager Wine would
# otherwise wait at every hidden top-level window; and Wine's crash debugger
# off, and Wine's Marlett font in its Fonts folder, as on the host. Run by the build (scripts/guest/guest.cmake) when the
# image or this script has changed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${GUEST_DIR:-$root/build/guest}"
. "$here/steps.sh"
# shellcheck source=cache.sh
. "$here/cache.sh"

# The cached machine has its prefix; another one may be there for today's
# inputs; else the prefix is made in an image of this clone's own.
if guest_cache_taken "$out" || guest_cache_take "$out"; then
    echo "guest: the Wine prefix came with the cached machine"
    exit 0
fi
guest_cache_own "$out"

io="$out/io-prefix"
rm -rf "$io"
mkdir -p "$io"
cp "$here/guest_env.sh" "$io/"
# Wine's Marlett font, which draws the title bar's glyphs: the guest's Wine
# loads no font of its data folder, as on the host (scripts/wine_session.sh).
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] || { echo "prefix: $marlett is missing (fonts-wine: bash scripts/setup.sh)" >&2; exit 1; }
cp "$marlett" "$io/"
cat >"$io/job.sh" <<'JOB'
. /io/guest_env.sh
rm -rf "$WINEPREFIX"
mark "wineboot -i"
timeout 1200 wine wineboot -i >/tmp/wineboot.log 2>&1
echo "wineboot: exit code $?"
timeout 300 wineserver -w
# The registry settings in one import (each Wine process costs about 30 s
# under emulation): X11 Managed=N; and a crash ends the program at once with
# its address on the console, instead of winedbg's crash dialog waiting for a
# click: a debugger command that cannot start, and Auto=1 (with 0 Wine first
# asks in a message box). Both registry views: a 32-bit program reads the one
# under Wow6432Node.
mark "registry: X11 Managed=N; crash debugger off (AeDebug Debugger=false, Auto=1)"
cat >/tmp/prefix.reg <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="false"
"Auto"="1"

[HKEY_LOCAL_MACHINE\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="false"
"Auto"="1"
REG
timeout 300 wine reg import 'Z:\tmp\prefix.reg'
echo "reg import: exit code $?"
timeout 300 wineserver -w
mark "Marlett font"
cp /io/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
ok=1
[ -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ] || ok=0
[ -f "$WINEPREFIX/system.reg" ] || ok=0
[ -d "$WINEPREFIX/drive_c/windows/syswow64" ] || ok=0
grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" || ok=0
# The 32-bit view at least (what progtool32.exe reads); whether both views
# land apart in system.reg depends on which reg.exe the wrapper runs. The
# suite's crash probe checks what a crash then does.
grep -q '^"Debugger"="false"' "$WINEPREFIX/system.reg" || ok=0
if [ $ok = 1 ]; then mark "prefix ready"; exit 0; fi
mark "prefix incomplete"; tail -n 30 /tmp/wineboot.log; exit 1
JOB
step "Wine prefix in the guest (boot, wineboot -i, registry, power-off)" 2400 "$out/logs/prefix.log" \
    env GUEST_SNAPSHOT=0 bash "$here/run.sh" "$io" 2300
guest_cache_store "$out"
