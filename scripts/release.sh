#!/usr/bin/env bash
# Makes the release from a clean start: builds progtool.exe and progtool32.exe
# in fresh trees under build/release, takes the operator's guide's pictures of
# the new progtool.exe under Wine on simulated adapters, and packs
# build/release/progtool-<version>-windows.zip with the two programs, the
# guide, README.txt and SHA256SUMS. The version is the 32-bit version record's.
# Run by `cmake --workflow --preset release`; says what it does and how long
# each step took, and names the archive last.
#
# The archive is the same bytes from any clean build of a commit: the programs
# are built without time stamps or folder names, the guide's pictures are
# taken on a stopped clock (libfaketime) in a fixed time zone, and the archive's
# entries carry the commit's time (SOURCE_DATE_EPOCH overrides it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
out=build/release
started_all=$SECONDS

step() {  # step NAME COMMAND...
  local started=$SECONDS
  echo "release: $1"
  "${@:2}"
  echo "release: $1: done in $((SECONDS - started)) s"
}

version=$(sed -n 's/^ *VALUE "FileVersion", "\([0-9.]*\)".*/\1/p' src/app/res/version32.rc)
[[ -n $version ]] || { echo "release: no FileVersion in src/app/res/version32.rc" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
[[ -n $epoch ]] || { echo "release: no commit time: set SOURCE_DATE_EPOCH" >&2; exit 1; }
archive="$out/progtool-$version-windows.zip"
echo "release: progtool $version, archive times from $(date -u -d "@$epoch" '+%F %T') UTC"

rm -rf "$out/x86_64" "$out/i686" "$out/guide" "$out/stage" "$out"/progtool-*-windows.zip
mkdir -p "$out/guide/pictures" "$out/stage"

step "building progtool.exe (64-bit)" \
  env BUILD_TARGETS="progtool ftd2xx_sim progtool_guide" bash scripts/build.sh release-x86_64
step "building progtool32.exe (32-bit)" env BUILD_TARGETS=progtool bash scripts/build.sh release-i686

take_pictures() {
  # A private display for the same pictures on every machine, and a Wine
  # prefix of the release's own (made once, kept in build/release).
  local clock="$out/guide/clock" faketime_lib
  faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
  [[ -n $faketime_lib ]] || { echo "release: libfaketime is missing (bash scripts/setup.sh)" >&2; return 1; }
  (
    unset DISPLAY
    export WINEPREFIX="$root/$out/wineprefix"
    # shellcheck source=wine_env.sh
    . scripts/wine_env.sh
    echo "2025-03-03 08:00:00" >"$clock"
    # Only the wall clock stops: waits and time-outs run on the real one.
    env TZ=UTC LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$root/$clock" FAKETIME_NO_CACHE=1 \
      FAKETIME_DONT_FAKE_MONOTONIC=1 \
      "$WINE64" "$root/$out/x86_64/tests/e2e/progtool_guide.exe" "$root/$out/x86_64/progtool.exe" \
      "$root/$out/x86_64/sim/FTD2XX.DLL" "$root/$out/guide/work" "$root/$out/guide/pictures" "$root/$clock"
  )
}
step "taking the guide's pictures under Wine" take_pictures
step "writing the guide" python3 tools/make_guide.py package/guide.html "$out/guide/pictures" "$version" \
  "$out/stage/progtool-guide.html"

cp "$out/x86_64/progtool.exe" "$out/i686/progtool32.exe" "$out/stage/"
sed "s/@VERSION@/$version/" package/README.txt >"$out/stage/README.txt"
step "packing $archive" python3 tools/pack_release.py "$archive" "$epoch" \
  "$out/stage/progtool.exe" "$out/stage/progtool32.exe" "$out/stage/progtool-guide.html" "$out/stage/README.txt"
echo "release: made in $((SECONDS - started_all)) s"
echo "release: archive $root/$archive ($(stat -c %s "$archive") bytes)"
