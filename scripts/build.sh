#!/usr/bin/env bash
# Configures and builds the given presets (default: native, x86_64, i686).
# progtool.exe ends up in build/x86_64, progtool32.exe in build/i686.
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
((${#presets[@]})) || presets=(native x86_64 i686)
jobs=$(nproc 2>/dev/null || echo 2)
for preset in "${presets[@]}"; do
  echo "build: $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs" 2>&1 | grep -E "warning|error|Error" && { echo "build: $preset has warnings or errors" >&2; exit 1; }
  true
done
