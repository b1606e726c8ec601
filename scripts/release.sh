#!/usr/bin/env bash
# Makes the release from a clean start: builds progtool.exe, progtool32.exe
# and the records program for both in fresh trees under build/release, takes
# the operator's guide's pictures of the new progtool.exe under Wine on
# simulated adapters, checks line-pc.reg in a fresh Wine prefix, and packs
# build/release/progtool-<release>-windows.zip: one folder progtool-<release>
# with the programs, the guide, README.txt, line-pc.reg and SHA256SUMS. The
# release is project(VERSION) of CMakeLists.txt; the commit is named in the
# guide and README.txt. Run by `cmake --workflow --preset release`; says what
# it does and how long each step took, and names the archive last.
#
# The archive is the same bytes from any clean build of a commit: the programs
# are built without time stamps or folder names, the guide's pictures are
# taken on a stopped clock (libfaketime) in a fixed time zone and locale, and
# the archive's entries carry the commit's time (SOURCE_DATE_EPOCH overrides it).
#
# RELEASE_FROM_TEST_BUILDS=1 takes the programs from the test builds
# build/x86_64 and build/i686 (brought up to date) instead of fresh trees: the
# release presets inherit theirs unchanged, so the bytes are the same, and
# scripts/check_release.sh compares them with a release made from scratch.
# The test command uses it so that the programs its suites ran are the ones
# shipped, and are not built twice.
set -euo pipefail
# The builder's language does not reach the release: Wine words and sizes the
# guide's dialogs in it (a German "Abbrechen" button is wider than "Cancel"),
# and sorting follows it.
export LC_ALL=C
unset LANGUAGE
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

release=$(sed -n 's/^project(progtool VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $release ]] || { echo "release: no project(progtool VERSION ...) in CMakeLists.txt" >&2; exit 1; }
commit=$(bash scripts/release_commit.sh)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
[[ -n $epoch ]] || { echo "release: no commit time: set SOURCE_DATE_EPOCH" >&2; exit 1; }
folder="progtool-$release"
# build_programs PRESET TREE TARGETS: fresh trees are configured and built;
# the test builds are only brought up to date (configuring them again could
# change a file of a suite running from them meanwhile).
if [[ ${RELEASE_FROM_TEST_BUILDS:-} == 1 ]]; then
  x86_64_preset=x86_64 i686_preset=i686 x86_64_tree=build/x86_64 i686_tree=build/i686
  build_programs() {
    [[ -f $2/CMakeCache.txt ]] || { echo "release: no test build in $2 (cmake --workflow --preset $1)" >&2; return 1; }
    # shellcheck disable=SC2086 # the targets are words
    cmake --build "$2" --target $3
  }
else
  x86_64_preset=release-x86_64 i686_preset=release-i686 x86_64_tree=$out/x86_64 i686_tree=$out/i686
  build_programs() { env BUILD_TARGETS="$3" bash scripts/build.sh "$1"; }
fi
archive="$out/$folder-windows.zip"
stage="$out/stage/$folder"
echo "release: progtool $release from commit $commit, archive times from $(date -u -d "@$epoch" '+%F %T') UTC"

rm -rf "$out/x86_64" "$out/i686" "$out/guide" "$out/stage" "$out"/progtool-*-windows.zip
mkdir -p "$out/guide/pictures" "$stage"

step "checking that the guide answers every text the station shows" \
  python3 tools/check_guide_messages.py package/guide.json .
step "building progtool.exe and progtool-records.exe (64-bit, in $x86_64_tree)" \
  build_programs "$x86_64_preset" "$x86_64_tree" "progtool progtool-records ftd2xx_sim progtool_guide"
step "building progtool32.exe and progtool-records32.exe (32-bit, in $i686_tree)" \
  build_programs "$i686_preset" "$i686_tree" "progtool progtool-records"

take_pictures() {
  # A private display for the same pictures on every machine, and a Wine
  # prefix of the release's own (made once, kept in build/release).
  local clock="$out/guide/clock" plan="$out/guide/plan.txt" faketime_lib
  faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
  [[ -n $faketime_lib ]] || { echo "release: libfaketime is missing (bash scripts/setup.sh)" >&2; return 1; }
  [[ -f /usr/share/wine/fonts/marlett.ttf ]] ||
    { echo "release: Wine's Marlett font is missing (fonts-wine: bash scripts/setup.sh)" >&2; return 1; }
  python3 tools/make_guide.py plan package/guide.json "$plan"
  # The stopped clock's start (2025-03-03 08:00:00, UTC below): libfaketime
  # reads it as the programs start, and the simulated library moves it on.
  echo "2025-03-03 08:00:00" >"$clock"
  (
    unset DISPLAY
    export WINEPREFIX="$root/$out/wineprefix"
    # shellcheck source=wine_env.sh
    . scripts/wine_env.sh
    # Only the wall clock stops: waits and time-outs run on the real one.
    # The picture taker bounds each step (GUIDE_STEP_LIMIT_SECONDS); the whole
    # of it is bounded here too, in case it cannot even do that.
    local rc=0
    # (timeout outside libfaketime: its timer must run on the real clock.)
    timeout --kill-after=10 "${GUIDE_TIME_LIMIT_SECONDS:-900}" \
      env TZ=UTC LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$root/$clock" FAKETIME_NO_CACHE=1 \
      FAKETIME_DONT_FAKE_MONOTONIC=1 \
      "$WINE64" "$root/$x86_64_tree/drive/progtool_guide.exe" "$root/$x86_64_tree/progtool.exe" \
      "$root/$x86_64_tree/sim/FTD2XX.DLL" "$root/$out/guide/work" "$root/$out/guide/pictures" "$root/$plan" \
      "$root/$clock" || rc=$?
    if ((rc == 124 || rc == 137)); then
      echo "release: the guide's pictures were not done within ${GUIDE_TIME_LIMIT_SECONDS:-900} s: stopped" \
        "(the last step it named is above)" >&2
    fi
    return "$rc"
  )
}
step "taking the guide's pictures under Wine (each step as the guide words it)" take_pictures
step "writing the guide" python3 tools/make_guide.py page package/guide.json package/guide.html \
  "$out/guide/pictures" "$release" "$commit" "$stage/progtool-guide.html"

# Texts for the line PC, with Windows line ends whatever the checkout has.
crlf() { sed -e 's/\r$//' -e 's/$/\r/'; }
cp "$x86_64_tree/progtool.exe" "$x86_64_tree/progtool-records.exe" \
  "$i686_tree/progtool32.exe" "$i686_tree/progtool-records32.exe" "$stage/"
sed -e "s/@RELEASE@/$release/g" -e "s/@COMMIT@/$commit/g" package/README.txt | crlf >"$stage/README.txt"
crlf <package/line-pc.reg >"$stage/line-pc.reg"
step "importing line-pc.reg into a fresh Wine prefix" bash scripts/check_line_pc_reg.sh "$stage/line-pc.reg"
step "packing $archive" python3 tools/pack_release.py "$archive" "$epoch" "$folder" \
  "$stage/progtool.exe" "$stage/progtool32.exe" "$stage/progtool-records.exe" "$stage/progtool-records32.exe" \
  "$stage/progtool-guide.html" "$stage/README.txt" "$stage/line-pc.reg"
echo "release: made in $((SECONDS - started_all)) s"
echo "release: archive $root/$archive ($(stat -c %s "$archive") bytes)"
