#!/usr/bin/env bash
# The production record of two stations: sets up and builds the 64-bit tree,
# runs the station demo on two simulated stations at once (each programs three
# adapters in a folder of its own, their clocks the same), then progtool-records
# (the Windows build, under Wine) over both stations' logs. Prints the
# summary and where the HTML and CSV reports are.
#
#   scripts/records_demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/x86_64"

bash scripts/setup.sh
bash scripts/build.sh x86_64

out="$build/records-demo"
rm -rf "$out"
mkdir -p "$out"
# shellcheck source=wine_env.sh
. scripts/wine_env.sh

station() {  # station NAME: the demo in $out/NAME, its output in $out/NAME.txt
  "$WINE64" "$build/drive/progtool_demo.exe" "$build/progtool.exe" "$build/sim/FTD2XX.DLL" \
    "$root/sim/scenarios/demo.scn" "$out/$1" "$out/$1/screenshot.png" "${DEMO_PAUSE_MS:-300}" click >"$out/$1.txt" 2>&1
}
echo "records demo: two stations programming three adapters each, at the same time"
station line-1 &
first=$!
station line-2 || { cat "$out/line-2.txt"; exit 1; }
wait "$first" || { cat "$out/line-1.txt"; exit 1; }

# The demo runs each station in a folder "run" of its own below the one given.
set +e
"$WINE64" "$build/progtool-records.exe" --station "line-1=Z:$out/line-1/run" --station "line-2=Z:$out/line-2/run" \
  --csv "Z:$out/records.csv" --html "Z:$out/records.html"
code=$?
set -e
echo "records demo: progtool-records ended with exit code $code (0: no findings, 1: findings, 2: error)"
[ "$code" -le 1 ] || exit "$code"
echo "records demo: HTML report $out/records.html"
echo "records demo: CSV $out/records.csv"
# A picture of the report as headless Chromium draws it.
if command -v chromium >/dev/null; then
  profile=$(mktemp -d)
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" --hide-scrollbars --window-size=1100,1300 \
    --screenshot="$out/records.png" "file://$out/records.html" >/dev/null 2>&1 || true
  rm -rf "$profile"
  [ -f "$out/records.png" ] && echo "records demo: picture of the report $out/records.png"
fi
exit 0
