#!/usr/bin/env bash
# Configures and builds the given presets (default: native, x86_64, i686).
# progtool.exe ends up in build/x86_64, progtool32.exe in build/i686.
# Shows the build tool's progress as it goes and the time each step took.
# BUILD_TARGETS (names separated by blanks) builds just those targets; the
# release presets release-x86_64 and release-i686 build into build/release/.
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
targets=()
[[ -z ${BUILD_TARGETS:-} ]] || read -ra targets <<<"--target $BUILD_TARGETS"
for preset in "${presets[@]}"; do
  started=$SECONDS
  echo "build: $preset: configuring"
  cmake --preset "$preset" >"$log" 2>&1 || { cat "$log"; exit 1; }
  echo "build: $preset: configured in $((SECONDS - started)) s"
  started=$SECONDS
  # The build tool's own progress lines ("[ 42%] Building CXX object ..."),
  # as they come; the whole output goes to the log.
  set +e
  cmake --build --preset "$preset" -j "$jobs" "${targets[@]}" 2>&1 | tee "$log" |
    grep --line-buffered -E '^\[ *[0-9]+%\] (Building|Linking|Generating)' | sed -u "s/^/build: $preset: /"
  status=${PIPESTATUS[0]}
  set -e
  if ((status != 0)); then
    grep -vE '^(\[ *[0-9]+%\] |make(\[[0-9]+\])?: (Entering|Leaving) directory)' "$log" | head -n 100
    echo "build: $preset failed after $((SECONDS - started)) s" >&2
    exit 1
  fi
  echo "build: $preset: built in $((SECONDS - started)) s"
done
