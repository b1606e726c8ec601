#!/usr/bin/env bash
# The HTML report of progtool-records opened in headless Chromium: the page
# as the browser built it (--dump-dom) must say first whether there are
# findings, then hold the findings' tables, the totals and the chart (every
# station's bars of their own look), and its screenshot must show the bars in
# the stations' colours.
#
#   check_report.sh PROGTOOL_RECORDS OUT_DIR
#
# Leaves OUT_DIR/report.html, report.dom.html and report.png.
set -euo pipefail
records=$1
out=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
chromium=$(command -v chromium || true)
[ -n "$chromium" ] || { echo "check_report: chromium is missing (scripts/setup.sh installs it)" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out/A/logs" "$out/B/logs"
crlf() { local f=$1; shift; printf '%s\r\n' "$@" >"$f"; }
# A: three adapters 10:00-12:00, B: two, one of them with A's number, and a
# line cut short.
crlf "$out/A/logs/2024-03-15-09-58-00.log" "Log started. Location ID:289" \
  "Old SN: FT000001" "New SN: VEK65F41CA0" "Old SN: FT000002" "New SN: VEK65F42AB0" \
  "Old SN: FT000003" "New SN: VEK65F438C0" "Old SN: FT000004"
crlf "$out/B/logs/2024-03-15-09-59-00.log" "Log started. Location ID:17" \
  "Old SN: FT000011" "New SN: VEK65F42AB0" "Old SN: FT000012" "New SN: VEK65F42AC0"
printf 'Old S' >>"$out/B/logs/2024-03-15-09-59-00.log"
# Ten more stations, one adapter each the next morning: twelve stations, each
# its own look, and a night without production between.
stations=("$out/A" "$out/B")
serials=(VEK65F55180 VEK65F551BC VEK65F551F8 VEK65F55234 VEK65F55270 VEK65F552AC VEK65F552E8 VEK65F55324
         VEK65F55360 VEK65F5539C)
for i in "${!serials[@]}"; do
  station="$out/S$((i + 3))"
  mkdir -p "$station/logs"
  crlf "$station/logs/2024-03-16-07-59-00.log" "Log started. Location ID:$((i + 30))" "Old SN: FT0001$i" \
    "New SN: ${serials[$i]}"
  stations+=("$station")
done

set +e
"$records" "${stations[@]}" --html "$out/report.html" >"$out/summary.txt"
code=$?
set -e
[ "$code" = 1 ] || { cat "$out/summary.txt"; echo "check_report: exit code $code, expected 1" >&2; exit 1; }

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$profile" --hide-scrollbars)
url="file://$(cd "$out" && pwd)/report.html"
"$chromium" "${flags[@]}" --dump-dom "$url" >"$out/report.dom.html" 2>"$out/chromium.log"
"$chromium" "${flags[@]}" --window-size=1100,1400 --screenshot="$out/report.png" "$url" >>"$out/chromium.log" 2>&1
python3 "$here/check_page.py" "$out/report.dom.html" "$out/report.png"
echo "check_report: the page and its picture hold the chart and the tables ($out/report.png)"
