#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (fuzz/ -> build/fuzz) and runs each
# for a bounded time. Exits non-zero if any target finds a crash, a sanitizer
# report, a timeout or a disagreement with its model.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   default 30: a short run for CI
#   scripts/fuzz.sh --merge                 fold the inputs found by earlier
#                                           runs into the corpus in the repo
#   scripts/fuzz.sh --coverage              line coverage of the production
#                                           sources by both corpora (report
#                                           in build/fuzz/coverage/)
#
# Corpus: each run reads the seed corpus kept in the repo,
# fuzz/corpus/<target>/, and writes what it finds into the scratch corpus
# build/fuzz/corpus/<target>/, which the next run on this machine starts from
# as well. The repo corpus is never changed by a plain run, so CI leaves the
# tree clean; --merge minimises the scratch finds into the repo corpus (only
# inputs that add coverage are copied) for a developer to review and commit.
# A finding is written to build/fuzz/artifacts/<target>/; reproduce it with
#   build/fuzz/<target> build/fuzz/artifacts/<target>/crash-...
# and, once fixed, add it to fuzz/corpus/<target>/ as a regression input.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(location_text form_description)
# Location texts of 256 characters or more are all rejected; a little beyond
# that is enough to cover the length rule.
declare -A max_len=([location_text]=400 [form_description]=4096)

merge=0
coverage=0
seconds=30
case "${1:-}" in
  --merge) merge=1 ;;
  --coverage) coverage=1 ;;
  "") ;;
  *[!0-9]*) echo "usage: $0 [SECONDS_PER_TARGET | --merge | --coverage]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build_log=$(mktemp)
if ! cmake --build "$build" -j 2 >"$build_log" 2>&1; then  # a warning fails it too
  grep -vE '^(\[ *[0-9]+%\] |make(\[[0-9]+\])?: (Entering|Leaving) directory)' "$build_log" | head -n 100 >&2
  echo "fuzz: build failed" >&2
  exit 1
fi
rm -f "$build_log"

if ((coverage)); then
  cov=$build/coverage
  cmake -S fuzz -B "$cov" -DCMAKE_CXX_COMPILER=clang++ -DPROGTOOL_FUZZ_COVERAGE=ON >/dev/null
  cmake --build "$cov" -j 2 >/dev/null
  for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target"
    LLVM_PROFILE_FILE="$cov/$target.profraw" "$cov/${target}_fuzz" -runs=0 \
      "fuzz/corpus/$target" "$build/corpus/$target" >/dev/null 2>&1
    llvm-profdata merge -sparse "$cov/$target.profraw" -o "$cov/$target.profdata"
    echo "fuzz: coverage of $target"
    llvm-cov report "$cov/${target}_fuzz" -instr-profile="$cov/$target.profdata" \
      -ignore-filename-regex='(/usr/|/fuzz/)' | tee "$cov/$target.txt"
  done
  exit 0
fi

if ((merge)); then
  for target in "${targets[@]}"; do
    [ -d "$build/corpus/$target" ] || continue
    echo "fuzz: merging new inputs of $target into fuzz/corpus/$target"
    "$build/${target}_fuzz" -merge=1 -max_len="${max_len[$target]}" \
      "fuzz/corpus/$target" "$build/corpus/$target" 2>&1 | grep -E "MERGE-OUTER: [0-9]+ new files" || true
  done
  exit 0
fi

failed=()
for target in "${targets[@]}"; do
  scratch="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$scratch" "$artifacts"
  log="$build/$target.log"
  echo "fuzz: $target for ${seconds}s"
  status=0
  # The first corpus directory receives new inputs; the repo corpus is read only.
  "$build/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -dict="fuzz/$target.dict" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$scratch" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E "^(#[0-9]+\s+DONE|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" | sed "s/^/fuzz: $target: /" || true
  if ((status != 0)); then
    echo "fuzz: $target FAILED (exit $status); see $log" >&2
    grep -E "ERROR|finding|SUMMARY|Test unit written" "$log" >&2 || tail -n 30 "$log" >&2
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings"
