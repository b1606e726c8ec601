#!/usr/bin/env bash
# Checks the release: made here and again from a copy of the same files in
# another folder, a little later, under another locale, time zone and umask,
# it must be the same bytes (the programs, the guide, README.txt and the
# archive); a difference fails and names the file.
# Then the archive's SHA256SUMS must verify, and the guide must open in
# headless Chromium with every picture. Both checksum lists are printed.
# A step that fails, or a stop from outside (TERM, Ctrl-C), is named on a
# line "check_release: FAILED: ..."; a stop takes the step's processes down
# before the copy folder goes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# One commit time and name for both builds, also when the copy is not a git tree.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
PROGTOOL_COMMIT=$(bash scripts/release_commit.sh)
export PROGTOOL_COMMIT

sums_of() {  # sums_of TREE: the release's files with their SHA-256, by name
  (cd "$1/build/release" && sha256sum stage/*/* progtool-*-windows.zip)
}

# The step under way, for the line that names a failure.
doing="setting up"
named=0
failed_here() {  # failed_here TEXT: the failure's line, once
  ((named)) || echo "check_release: FAILED: $1"
  named=1
}
# in_step NAME COMMAND...: COMMAND as the step NAME. In the background and
# waited for, so that a stop from outside is taken at once, not after the
# step (bash keeps a signal until its foreground command ends).
in_step() {
  doing=$1
  shift
  "$@" &
  wait "$!"
}
# Every process below this script, children first, so none goes on writing
# into the copy folder once it is gone.
stop_descendants() {  # stop_descendants PID
  local child
  for child in $(pgrep -P "$1"); do
    stop_descendants "$child"
    kill -TERM "$child" 2>/dev/null || true
  done
}
stopped() {
  trap - INT TERM
  failed_here "stopped from outside during: $doing"
  stop_descendants $$
  wait || true
  exit 143
}
trap stopped INT TERM
copy=$(mktemp -d /tmp/progtool-release-copy.XXXXXX)
trap 'status=$?; ((status == 0)) || failed_here "$doing (exit code $status)"; rm -rf "$copy"' EXIT
# Two builders as unlike as their machines may be: English and German (the
# German locale made here, as the machine may have none), time zones 14 hours
# apart, and files readable by all or by the owner only.
locales="$copy/locale"
mkdir -p "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
first_builder=(env -u LANGUAGE LC_ALL=C TZ=UTC)
second_builder=(env LOCPATH="$locales" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de TZ=Pacific/Kiritimati)

# With CHECK_RELEASE_FROM_TEST_BUILDS=1 (the test command, after its Windows
# builds) the first release takes its programs from the test builds, so that
# the programs shipped are the ones the suites ran; the second, from scratch,
# must give the same bytes.
from_test_builds=${CHECK_RELEASE_FROM_TEST_BUILDS:-}
echo "check_release: first build in $root (${first_builder[*]:1}, umask 022$([[ $from_test_builds != 1 ]] ||
  echo ", programs from the test builds build/x86_64 and build/i686"))"
in_step "the first build" \
  bash -c 'umask 022 && exec "$@"' _ env RELEASE_FROM_TEST_BUILDS="$from_test_builds" "${first_builder[@]}" \
  cmake --workflow --preset release
first=$(sums_of "$root")

tree="$copy/tree"
mkdir -p "$tree"
doing="the copy of the tree"
git ls-files -z --cached --others --exclude-standard | tar -c --null -T - | tar -x -C "$tree"
echo "check_release: second build in $tree (${second_builder[*]:1}, umask 077)"
in_step "the second build" bash -c 'cd "$1" && umask 077 && shift && exec "$@"' _ "$tree" \
  env RELEASE_FROM_TEST_BUILDS= "${second_builder[@]}" cmake --workflow --preset release
second=$(sums_of "$tree")

printf 'check_release: first build (%s)\n%s\n' "$root" "$first"
printf 'check_release: second build (%s)\n%s\n' "$tree" "$second"
doing="the comparison"
status=0
while read -r sum name; do
  other=$(awk -v n="$name" '$2 == n { print $1 }' <<<"$second")
  if [[ $sum != "$other" ]]; then
    echo "check_release: FAILED: $name differs between the two builds (first $sum, second ${other:-missing})"
    status=1
  fi
done <<<"$first"
[[ $(wc -l <<<"$first") == $(wc -l <<<"$second") ]] || { echo "check_release: FAILED: the builds made different files"; status=1; }
((status == 0)) && echo "check_release: both builds gave the same bytes"

doing="the archive's checksums"
unpacked="$copy/unpacked"
mkdir -p "$unpacked"
python3 -m zipfile -e build/release/progtool-*-windows.zip "$unpacked"
# One folder at the top, and its checksums verify (CR LF lines and all).
top=$(ls -A "$unpacked")
[[ $top == progtool-*[0-9] && -d $unpacked/$top ]] ||
  { echo "check_release: FAILED: the archive's top level is not one folder progtool-<release>: $top"; status=1; }
(cd "$unpacked"/progtool-* && sha256sum -c SHA256SUMS) ||
  { echo "check_release: FAILED: the archive's SHA256SUMS do not verify"; status=1; }
in_step "the guide in Chromium" python3 tools/check_guide.py build/release/stage/progtool-*/progtool-guide.html build/release/guide-in-chromium.png ||
  { echo "check_release: FAILED: the guide in Chromium"; status=1; }
named=1  # each failure above has its line
exit $status
