#!/usr/bin/env bash
# Checks the release: made here and again from a copy of the same files in
# another folder, a little later, under another locale, time zone and umask,
# it must be the same bytes (the programs, the guide, README.txt and the
# archive); a difference fails and names the file.
# Then the archive's SHA256SUMS must verify, and the guide must open in
# headless Chromium with every picture. Both checksum lists are printed.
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

copy=$(mktemp -d /tmp/progtool-release-copy.XXXXXX)
trap 'rm -rf "$copy"' EXIT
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
(umask 022 && RELEASE_FROM_TEST_BUILDS=$from_test_builds "${first_builder[@]}" cmake --workflow --preset release)
first=$(sums_of "$root")

tree="$copy/tree"
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | tar -c --null -T - | tar -x -C "$tree"
echo "check_release: second build in $tree (${second_builder[*]:1}, umask 077)"
(cd "$tree" && umask 077 && RELEASE_FROM_TEST_BUILDS= "${second_builder[@]}" cmake --workflow --preset release)
second=$(sums_of "$tree")

printf 'check_release: first build (%s)\n%s\n' "$root" "$first"
printf 'check_release: second build (%s)\n%s\n' "$tree" "$second"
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

unpacked="$copy/unpacked"
mkdir -p "$unpacked"
python3 -m zipfile -e build/release/progtool-*-windows.zip "$unpacked"
# One folder at the top, and its checksums verify (CR LF lines and all).
top=$(ls -A "$unpacked")
[[ $top == progtool-*[0-9] && -d $unpacked/$top ]] ||
  { echo "check_release: FAILED: the archive's top level is not one folder progtool-<release>: $top"; status=1; }
(cd "$unpacked"/progtool-* && sha256sum -c SHA256SUMS) || status=1
python3 tools/check_guide.py build/release/stage/progtool-*/progtool-guide.html build/release/guide-in-chromium.png ||
  status=1
exit $status
