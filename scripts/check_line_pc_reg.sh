#!/usr/bin/env bash
# Imports the release's line-pc.reg with Wine's regedit into a fresh Wine
# prefix and reads the values back with reg query, as the release's README.txt tells the
# line engineer to check a line PC. Fails unless both IgnoreHWSerNum values
# are there as REG_BINARY 01.
#
#   bash scripts/check_line_pc_reg.sh LINE_PC_REG
set -euo pipefail
reg_file=$(realpath "$1")
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix_dir=$(mktemp -d /tmp/progtool-line-pc.XXXXXX)
export WINEPREFIX="$prefix_dir/prefix"
# shellcheck source=wine_env.sh
. "$root/scripts/wine_env.sh"
trap 'wine_env_cleanup; rm -rf "$prefix_dir"' EXIT

key='HKLM\SYSTEM\CurrentControlSet\Control\UsbFlags'
# Unix paths are on Wine's Z: drive.
timeout 60 "$WINE64" regedit /S "Z:${reg_file//\//\\}" </dev/null
shown=$(timeout 60 "$WINE64" reg query "$key" </dev/null | tr -d '\r')
echo "$shown" | sed 's/^/line-pc.reg: /'
status=0
for value in IgnoreHWSerNum04036001 IgnoreHWSerNum04036015; do
  if ! grep -Eq "^ +$value +REG_BINARY +01$" <<<"$shown"; then
    echo "line-pc.reg: FAILED: $value is not REG_BINARY 01 under $key after the import" >&2
    status=1
  fi
done
((status == 0)) && echo "line-pc.reg: imports, and reg query shows both values"
exit $status
