#!/usr/bin/env bash
# Boots the emulated test machine once and runs a job in it.
#
#   scripts/guest/run.sh IO_DIR [SECONDS]
#
# IO_DIR (host folder) must hold job.sh; the guest sees it as /io and runs
# `sh /io/job.sh` as root, then powers off. What the job prints appears here,
# each line stamped with the seconds since the start. The whole run is
# bounded by SECONDS (default 1800): QEMU is killed after it, so no process
# of the run outlives it. Exit code: the job's, or 124 on time-out, or 125 if
# the guest ended without reporting one.
#
# Needs build/guest from `cmake --build --preset guest`. GUEST_CPUS and GUEST_MEM_MB
# set the machine's size (default: all host cores, 3072 MB); GUEST_CPU the
# processor model (default max,-smap). What the run writes to the guest's disk
# is thrown away (QEMU snapshot), so every run starts from the same disk;
# GUEST_SNAPSHOT=0 keeps it, for the prefix script that fills it.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
guest="${GUEST_DIR:-$root/build/guest}"
io="$(cd "${1:?usage: run.sh IO_DIR [SECONDS]}" && pwd)"
limit="${2:-1800}"
[ -f "$io/job.sh" ] || { echo "guest: no job.sh in $io" >&2; exit 2; }
for f in rootfs.img vmlinuz initrd.img; do
    [ -f "$guest/$f" ] || { echo "guest: $guest/$f missing (cmake --preset guest && cmake --build --preset guest)" >&2; exit 2; }
done

cpus="${GUEST_CPUS:-$(nproc)}"
console="$io/console.log"
snapshot=""
[ "${GUEST_SNAPSHOT:-1}" = 1 ] && snapshot=",snapshot=on"
rm -f "$console" "$io/exit-code"
start=$(date +%s)

# -cpu max,-smap: with SMAP, QEMU 7.2's TCG takes a 32-bit user-mode iret for
# a supervisor access and the guest kernel oopses in every 32-bit process.
# --foreground keeps QEMU in this script's process group: a caller that stops
# the group (the test command's time limit, Ctrl-C) stops QEMU with it.
timeout --foreground --kill-after=10 "$limit" qemu-system-x86_64 \
    -machine q35 -accel tcg,thread=multi -cpu "${GUEST_CPU:-max,-smap}" -smp "$cpus" -m "${GUEST_MEM_MB:-3072}" \
    -nographic -no-reboot -serial mon:stdio -display none \
    -kernel "$guest/vmlinuz" -initrd "$guest/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 init=/sbin/progtool-guest-init quiet panic=-1" \
    -drive "file=$guest/rootfs.img,format=raw,if=virtio,cache=unsafe$snapshot" \
    -virtfs "local,path=$io,mount_tag=io,security_model=none,id=io" \
    </dev/null 2>&1 | while IFS= read -r line; do
        line="${line%$'\r'}"
        printf '[%4d s] %s\n' "$(( $(date +%s) - start ))" "$line"
        printf '%s\n' "$line" >>"$console"
    done
qemu_rc=${PIPESTATUS[0]}

if [ "$qemu_rc" = 124 ] || [ "$qemu_rc" = 137 ]; then
    echo "guest: no power-off after ${limit} s; QEMU killed (console: $console)" >&2
    exit 124
fi
code=$(sed -n 's/^guest-init: job exit code \([0-9]*\).*/\1/p' "$console" | tail -n 1)
if [ -z "$code" ]; then
    echo "guest: the job did not report an exit code (QEMU exit $qemu_rc; console: $console)" >&2
    exit 125
fi
echo "guest: job exit code $code after $(( $(date +%s) - start )) s"
exit "$code"
