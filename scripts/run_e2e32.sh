#!/usr/bin/env bash
# Runs the end-to-end suite against progtool32.exe inside the emulated 32-bit
# test machine (scripts/guest/), and returns its exit code.
#
#   scripts/run_e2e32.sh [gtest options...]
#
# The 32-bit program, its records reader progtool-records32.exe and the 32-bit
# simulated FTD2XX.DLL come from build/i686;
# the suite itself (the UI driver) is the 64-bit progtool_e2e.exe from
# build/x86_64, which drives the 32-bit program across processes as it drives
# the 64-bit one. Builds the guest image and its Wine prefix first if they are
# missing or out of date. After the suite, the window fuzzer runs on
# progtool32.exe for E2E32_FUZZ_SECONDS (default 120, seed E2E32_FUZZ_SEED,
# default the time); its last line `window-fuzz: progtool32.exe: N messages,
# N failures` closes the output. Everything runs in one boot of the guest,
# bounded by E2E32_LIMIT seconds (default 3600).
#
# On a host of 8 cores or more the suite's cases are shared out over
# E2E32_SHARDS guests (default 2 there, 1 below) that boot side by side, each
# with its part of the host's cores (gtest's own sharding: every case runs in
# exactly one); the code-page 932 cases run in the first, the window fuzzer in
# the last. The results of all are counted together.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
i686="${E2E32_I686_BUILD:-$root/build/i686}"
x86_64="${E2E32_X86_64_BUILD:-$root/build/x86_64}"
# shellcheck source=guest/prepare.sh
. "$root/scripts/guest/prepare.sh"

# The job each guest runs, written into its shared folder.
write_job() {
cat >"$1/job.sh" <<'JOB'
. /io/guest_env.sh
timeout --foreground 120 wineserver -p
run=$(local_copy progtool32.exe FTD2XX.DLL progtool-records32.exe progtool_e2e.exe e2e_fixture.exe scenarios runtime_probe.exe \
    crash_probe.exe window_fuzz.exe locale) || exit 1
# The static i686 C++ runtime, as progtool32.exe links it, first.
mark "runtime probe (i686, static C++ runtime)"
run_wine $run/runtime_probe.exe || { mark "the i686 runtime probe failed"; exit 1; }
# A crash of a 32-bit program ends it at once with its address (no crash
# dialog waiting): wine ends with the exception code's low byte, 5.
mark "crash probe (i686): a crash ends the program at once"
RUN_WINE_LIMIT=120 run_wine $run/crash_probe.exe
crash_rc=$?
if [ $crash_rc != 5 ] || ! grep -q 'Unhandled page fault on execute access to 0*10 at address 0*10' /tmp/run_wine.out; then
    mark "FAILED: the crash probe ended with exit code $crash_rc, without the crash's address (expected 5)"
    exit 1
fi
export E2E_PROGTOOL=$run/progtool32.exe E2E_FTD2XX_DLL=$run/FTD2XX.DLL E2E_FIXTURE=$run/e2e_fixture.exe
export E2E_SCENARIOS=$run/scenarios E2E_WORK_DIR=/tmp/e2e-work
# The line's record is read by the 32-bit reader as well (it ships beside progtool32.exe).
export E2E_RECORDS=$run/progtool-records32.exe
# The same +05:30 zone as the 64-bit run: UTC taken for local time shows.
export TZ=Asia/Kolkata
# Emulated: every wait of the UI driver gets this many times its time.
export E2E_TIME_SCALE=${E2E_TIME_SCALE:-6}
# Each process start takes seconds here: the dense line's case looks up 4 of
# its serial numbers alone (the host 20), the same check on fewer.
export E2E_DENSE_LOOKUPS_ALONE=4
mkdir -p "$E2E_WORK_DIR"
# A small file system of its own for the tests of a full disk, as on the host.
mkdir -p /tmp/full-disk && mount -t tmpfs -o size=256k,mode=0777 tmpfs /tmp/full-disk && export E2E_FULL_DISK=/tmp/full-disk
eval "set -- $(cat /io/gtest-args)"
# This guest's share of the cases, by gtest's own sharding.
if [ -f /io/shard ]; then
    read shard_index shard_count </io/shard
    mark "suite starting (cases of share $shard_index of $shard_count)"
    GTEST_SHARD_INDEX=$shard_index GTEST_TOTAL_SHARDS=$shard_count \
        run_wine $run/progtool_e2e.exe --gtest_color=no --gtest_output=xml:/io/results.xml "$@"
else
    mark "suite starting"
    run_wine $run/progtool_e2e.exe --gtest_color=no --gtest_output=xml:/io/results.xml "$@"
fi
rc=$?
mark "suite ended with exit code $rc"
# Under emulation Wine itself now and then fails a process (once in about
# 400 starts, glibc's "Inconsistency detected by ld.so: dl-fini.c" as a
# terminated process went down, and the next one never showed its window).
# The failed cases run once more in a fresh wineserver; a fault of ours fails
# there again, and the host's summary counts every case that needed it. They
# are read from the suite's XML report: each <testcase> element opens on a
# line of its own, and a <failure> element inside it marks it failed.
failed=$(sed -n -e '/<testcase /{s/^.* name="\([^"]*\)".* classname="\([^"]*\)".*$/\2.\1/;h;}' \
    -e '/<failure /{x;p;x;}' /io/results.xml 2>/dev/null | sort -u | paste -sd: -)
timeout --foreground 120 wineserver -k
if [ $rc -ne 0 ] && [ -n "$failed" ]; then
    timeout --foreground 120 wineserver -p
    mark "running the failed cases again: $failed"
    run_wine $run/progtool_e2e.exe --gtest_color=no --gtest_output=xml:/io/results-rerun.xml "$@" --gtest_filter="$failed"
    rc=$?
    timeout --foreground 120 wineserver -k
    mark "the failed cases ended with exit code $rc on their second run"
fi
# The code-page 932 cases (skipped above, in the guest's own code page).
if [ -f /io/with-cp932 ]; then
    timeout --foreground 120 wineserver -p
    mark "code page 932 cases"
    LOCPATH=$run/locale LC_ALL=ja_JP.UTF-8 E2E_REQUIRE_CP932=1 run_wine $run/progtool_e2e.exe --gtest_color=no \
        --gtest_output=xml:/io/results-cp932.xml --gtest_filter='*CodePage932*'
    cp932=$?
    timeout --foreground 120 wineserver -k
    mark "code page 932 cases ended with exit code $cp932"
    [ $cp932 -eq 0 ] || rc=$cp932
fi
# The window fuzzer, a short run on the 32-bit program in the same boot (in
# the last guest when there are several).
[ -f /io/fuzz-args ] || exit $rc
read fuzz_seconds fuzz_seed </io/fuzz-args
timeout --foreground 120 wineserver -p
mark "window fuzzer: $fuzz_seconds s, seed $fuzz_seed"
RUN_WINE_LIMIT=$((fuzz_seconds + 1500)) run_wine $run/window_fuzz.exe --seconds "$fuzz_seconds" --seed "$fuzz_seed"
fuzz_rc=$?
timeout --foreground 120 wineserver -k
echo $fuzz_rc >/io/fuzz-rc
mark "window fuzzer ended with exit code $fuzz_rc"
[ $rc -ne 0 ] || rc=$fuzz_rc
exit $rc
JOB
}
shards=${E2E32_SHARDS:-$(($(nproc) >= 8 ? 2 : 1))}
((shards >= 1)) || shards=1
export GUEST_CPUS=${GUEST_CPUS:-$(( $(nproc) / shards > 2 ? $(nproc) / shards : 2 ))}
fuzz_args="${E2E32_FUZZ_SECONDS:-120} ${E2E32_FUZZ_SEED:-$(date +%s)}"
ios=()
for ((shard = 0; shard < shards; ++shard)); do
    guest_prepare "e2e32-$shard" "$i686/progtool32.exe" "$i686/sim/FTD2XX.DLL" "$i686/progtool-records32.exe" \
        "$i686/tests/runtime/runtime_probe.exe" \
        "$i686/tests/runtime/crash_probe.exe" "$x86_64/tests/e2e/progtool_e2e.exe" "$x86_64/tests/e2e/e2e_fixture.exe" \
        "$x86_64/tests/e2e/window_fuzz.exe" "$root/sim/scenarios" || exit $?
    io="$GUEST_IO"
    ios+=("$io")
    printf '%q ' "$@" >"$io/gtest-args"
    ((shards == 1)) || echo "$shard $shards" >"$io/shard"
    # The whole suite (no gtest options) includes the code-page 932 cases.
    if [ $# -eq 0 ] && ((shard == 0)); then
        : >"$io/with-cp932"
        # Wine takes the code page from the locale: a Japanese one (code page
        # 932) for the dialog-title cases, compiled here since the guest has none.
        mkdir -p "$io/locale"
        localedef -i ja_JP -f UTF-8 "$io/locale/ja_JP.UTF-8" || exit 1
    else
        mkdir -p "$io/locale"
    fi
    # The window fuzzer's short run after the suite, in the last guest: seconds and seed.
    ((shard < shards - 1)) || echo "$fuzz_args" >"$io/fuzz-args"
    write_job "$io"
done
start=$(date +%s)
rc=0
if ((shards == 1)); then
    bash "$root/scripts/guest/run.sh" "${ios[0]}" "${E2E32_LIMIT:-3600}" || rc=$?
else
    # Side by side, each guest's lines marked with its number.
    pids=()
    for ((shard = 0; shard < shards; ++shard)); do
        (
            bash "$root/scripts/guest/run.sh" "${ios[shard]}" "${E2E32_LIMIT:-3600}" 2>&1 | sed -u "s/^/[guest $shard] /"
            exit "${PIPESTATUS[0]}"
        ) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        shard_rc=0
        wait "$pid" || shard_rc=$?
        [ "$shard_rc" = 0 ] || rc=$shard_rc
    done
fi
echo "run_e2e32: exit code $rc after $(( $(date +%s) - start )) s (guest boot included, $shards guest(s) of $GUEST_CPUS cores)"
results=()
for io in "${ios[@]}"; do results+=("$io/results.xml" "$io/results-rerun.xml" "$io/results-cp932.xml"); done
if [ -f "${ios[0]}/results.xml" ]; then
    python3 - "${results[@]}" <<'PY'
import os, sys, xml.etree.ElementTree as ET
def outcomes(path):
    '''name -> "passed" / "failed" / "skipped" for every case that ran'''
    result = {}
    for c in ET.parse(path).getroot().iter("testcase"):
        if c.get("result", "completed") != "completed" or c.get("status", "run") != "run":
            continue
        name = "%s.%s" % (c.get("classname"), c.get("name"))
        result[name] = ("failed" if c.find("failure") is not None
                        else "skipped" if c.find("skipped") is not None else "passed")
    return result
# Per guest: its suite's results, those of its second run, those of its
# code-page 932 run (each file there or not).
first, final = {}, {}
for at in range(1, len(sys.argv), 3):
    suite, rerun, cp932 = sys.argv[at:at + 3]
    mine = outcomes(suite) if os.path.exists(suite) else {}
    first.update(mine)
    final.update(mine)
    if os.path.exists(rerun):
        final.update(outcomes(rerun))
    if os.path.exists(cp932):
        # Cases of their own run: a skip in the main run is no result.
        final.update((n, v) for n, v in outcomes(cp932).items() if v != "skipped")
        first.update((n, v) for n, v in outcomes(cp932).items() if v == "failed")
for name in sorted(n for n in first if first[n] == "failed"):
    print("run_e2e32: FAILED %s%s" % (name, ", passed on its second run" if final[name] == "passed" else ""))
passed = sum(v == "passed" for v in final.values())
failed = sum(v == "failed" for v in final.values())
again = sum(first[n] == "failed" and final[n] == "passed" for n in first)
print("progtool32.exe: %d passed%s, %d failed" % (passed, " (%d on a second run)" % again if again else "", failed))
sys.exit(0 if passed + failed else 3)
PY
    # A suite that ran no case tested nothing (a filter that matches none).
    [ $? -ne 3 ] || { echo "run_e2e32: FAILED: no case ran"; rc=1; }
else
    echo "run_e2e32: FAILED: the suite left no results"
    [ $rc -ne 0 ] || rc=1
fi
# The fuzzer's closing line, without the console's time stamp.
fuzz_io=${ios[-1]}
fuzz_line=$(sed -n 's/^.*\(window-fuzz: progtool32\.exe: [0-9]* messages, [0-9]* failures\).*$/\1/p' "$fuzz_io/console.log" | tail -n 1)
if [ -n "$fuzz_line" ]; then
    echo "$fuzz_line"
else
    echo "window-fuzz: progtool32.exe: the fuzzer did not finish (exit code $(cat "$fuzz_io/fuzz-rc" 2>/dev/null || echo none))"
    [ $rc -ne 0 ] || rc=1
fi
exit $rc
