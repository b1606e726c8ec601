#!/usr/bin/env bash
# Static analysis of the tree's own sources with clang-tidy (checks in
# .clang-tidy) and cppcheck. Exits non-zero on any finding that is not
# suppressed where it stands (NOLINT / cppcheck-suppress, each with its
# reason) or in tools/cppcheck-suppressions.txt.
#
#   scripts/analyze.sh            both tools, both compile databases
#   scripts/analyze.sh tidy       clang-tidy only
#   scripts/analyze.sh cppcheck   cppcheck only
#
# What is analyzed: src/ and sim/ as compiled for the native build
# (build/analyze/native), plus the Windows-only sources (src/app, src/records/system/win32,
# src/toolkit/win32, src/platform/win32, the simulated DLL's start-up) as
# compiled by MinGW-w64 for x86_64 (build/analyze/x86_64); clang-tidy reads
# those with --target=x86_64-w64-mingw32 and the MinGW C++ headers. The
# tests are left out: they are gtest macro expansions whose defects the test
# runs themselves show, and they would double the time. Their headers are
# still checked where src/ or sim/ includes them - they do not.
#
# Not through CMAKE_CXX_CLANG_TIDY / CMAKE_CXX_CPPCHECK: a build that runs the
# tools also compiles every source, and in the MinGW tree the whole program
# for the link; from a clean tree that took nearly twice as long.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
what=${1:-all}
jobs=2
out=build/analyze

cmake -S . -B "$out/native" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 2

mingw=x86_64-w64-mingw32-g++-posix
have_mingw=0
if command -v "$mingw" >/dev/null 2>&1; then
  have_mingw=1
  cmake --no-warn-unused-cli -S . -B "$out/x86_64" --toolchain cmake/mingw-x86_64.cmake -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 2
else
  echo "analyze: $mingw not found; the Windows-only sources are not analyzed" >&2
fi

# The databases the tools read: only our sources, response files expanded
# (MinGW builds pass include paths through @file, which neither tool reads).
python3 - "$root" "$out" "$have_mingw" <<'PY' || exit 2
import json, os, re, shlex, sys
root, out, have_mingw = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
windows_only = re.compile(r"^(src/app/|src/toolkit/win32/|src/platform/win32/|src/records/system/win32/|sim/startup_from_environment\.cpp$)")
ours = re.compile(r"^(src|sim)/")

def select(source, target, keep):
    entries = []
    for entry in json.load(open(os.path.join(out, source, "compile_commands.json"))):
        relative = os.path.relpath(entry["file"], root)
        if not keep(relative):
            continue
        args = []
        for arg in entry.get("arguments") or shlex.split(entry["command"]):
            if arg.startswith("@"):
                with open(os.path.join(entry["directory"], arg[1:])) as rsp:
                    args += shlex.split(rsp.read())
            else:
                args.append(arg)
        entries.append({"directory": entry["directory"], "file": entry["file"], "arguments": args})
    os.makedirs(os.path.join(out, target), exist_ok=True)
    json.dump(entries, open(os.path.join(out, target, "compile_commands.json"), "w"), indent=1)
    print(f"analyze: {len(entries)} files in {target}")

select("native", "db-native", lambda f: bool(ours.match(f)) and not windows_only.match(f))
if have_mingw:
    select("x86_64", "db-x86_64", lambda f: bool(windows_only.match(f)))
PY

failed=()
header_filter="^$root/(src|sim)/"

run_tidy() {  # run_tidy DB [extra clang-tidy args...]
  local db=$1
  shift
  echo "analyze: clang-tidy on $db"
  local log="$out/tidy-$(basename "$db").log"
  run-clang-tidy -quiet -j "$jobs" -p "$db" -header-filter="$header_filter" "$@" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' >"$log"
  local status=${PIPESTATUS[0]}
  # Only the diagnostics themselves, with the lines that point into the source.
  grep -E -A3 "^$root/.*: (warning|error): " "$log"
  if ((status != 0)) || grep -qE "^$root/.*: (warning|error): " "$log"; then
    failed+=("clang-tidy ($(basename "$db"))")
    grep -E "^(Error|error: )" "$log" | head -n 5
  fi
}

run_cppcheck() {  # run_cppcheck DB [extra cppcheck args...]
  local db=$1
  shift
  echo "analyze: cppcheck on $db"
  mkdir -p "$db/cppcheck-cache"
  if ! cppcheck --project="$db/compile_commands.json" --cppcheck-build-dir="$db/cppcheck-cache" \
      --enable=warning,performance,portability --std=c++17 --inline-suppr --error-exitcode=1 \
      --suppressions-list=tools/cppcheck-suppressions.txt -j "$jobs" --quiet \
      --template='{file}:{line}:{column}: {severity}: {message} [{id}]' "$@"; then
    failed+=("cppcheck ($(basename "$db"))")
  fi
}

start=$SECONDS
if [[ $what == all || $what == cppcheck ]]; then
  run_cppcheck "$out/db-native"
  ((have_mingw)) && run_cppcheck "$out/db-x86_64" --platform=win64 -D_WIN32 -D_WIN64 -D__MINGW32__ -D__MINGW64__
fi
if [[ $what == all || $what == tidy ]]; then
  run_tidy "$out/db-native"
  if ((have_mingw)); then
    # The C++ headers of the MinGW compiler, which clang does not find by itself.
    mingw_args=(-extra-arg-before=--target=x86_64-w64-mingw32)
    while read -r dir; do
      [[ $dir == */c++* ]] && mingw_args+=("-extra-arg=-isystem$dir")
    done < <(echo | "$mingw" -E -x c++ - -v 2>&1 | sed -n '/#include <...> search starts here/,/End of search list/p' | sed 's/^ //')
    run_tidy "$out/db-x86_64" "${mingw_args[@]}"
  fi
fi
echo "analyze: $((SECONDS - start)) s"

if ((${#failed[@]})); then
  echo "analyze: findings from ${failed[*]}" >&2
  exit 1
fi
echo "analyze: no findings"
