#!/usr/bin/env bash
# Configures and builds the given presets (default: native, x86_64, i686).
# progtool.exe ends up in build/x86_64, progtool32.exe in build/i686.
# A compiler or linker warning fails the build as an error does (CMakeLists.txt
# makes them errors); a failed build prints the tools' messages without the
# progress lines.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
((${#presets[@]})) || presets=(native x86_64 i686)
jobs=$(nproc 2>/dev/null || echo 2)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for preset in "${presets[@]}"; do
  echo "build: $preset"
  cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }
  if ! cmake --build "build/$preset" -j "$jobs" >"$log" 2>&1; then
    grep -vE '^(\[ *[0-9]+%\] |make(\[[0-9]+\])?: (Entering|Leaving) directory)' "$log" | head -n 100
    echo "build: $preset failed" >&2
    exit 1
  fi
done
