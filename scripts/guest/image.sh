#!/usr/bin/env bash
# Builds the emulated test machine for the 32-bit program. Run by the build
# (scripts/guest/guest.cmake: `cmake --preset guest && cmake --build --preset
# guest-image`), which runs it again only when its inputs have changed.
#
#   scripts/guest/image.sh        -> build/guest/{rootfs.img,vmlinuz,initrd.img}
#
# Debian's archive only, through apt (mmdebstrap). No 32-bit code runs on the
# host: the i386 packages' maintainer scripts are shell. Every long step is
# bounded and logged under build/guest/logs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${GUEST_DIR:-$root/build/guest}"
# shellcheck source=steps.sh
. "$here/steps.sh"
# shellcheck source=cache.sh
. "$here/cache.sh"

mkdir -p "$out/logs"
# Half-made outputs must not look finished to the build: the image is made
# under another name and renamed at the end.
rm -f "$out/rootfs.img" "$out/rootfs.img.part" "$out/vmlinuz" "$out/initrd.img" "$out/prefix.done" "$out/cached-key"
# This host made the machine of these inputs before: its prefix comes with it.
guest_cache_take "$out" && exit 0
tree="$out/rootfs"
rm -rf "$tree"

includes="$(grep -v '^#' "$here/packages" | grep -v '^$' | paste -sd, -)"
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list

# A small initramfs: only what mounts the root disk. Written before the
# kernel package is installed, so its first initramfs is already the small one.
initramfs_hook='mkdir -p "$1/etc/initramfs-tools/conf.d" && echo MODULES=list > "$1/etc/initramfs-tools/conf.d/small" && printf "virtio_pci\nvirtio_blk\next4\ncrc32c_generic\n" >> "$1/etc/initramfs-tools/modules"'

# The limit only stops a hung download: the test command builds the image beside
# the compilers, and on a loaded 2-core machine it took over 1,200 s.
step "guest root file system (mmdebstrap, Debian's archive)" 3600 "$out/logs/mmdebstrap.log" \
    mmdebstrap --mode=root --variant=essential --architectures=amd64,i386 \
        --include="$includes" \
        --essential-hook="$initramfs_hook" \
        --dpkgopt='path-exclude=/usr/share/doc/*' \
        --dpkgopt='path-exclude=/usr/share/man/*' \
        --dpkgopt='path-exclude=/usr/share/locale/*' \
        --dpkgopt='path-exclude=/usr/share/info/*' \
        bookworm "$tree" "$sources"

step "trimming the guest" 120 "$out/logs/trim.log" bash -c '
    set -e
    tree="$1"
    cp "$tree"/boot/vmlinuz-* "$2/vmlinuz"
    cp "$tree"/boot/initrd.img-* "$2/initrd.img"
    rm -rf "$tree"/var/lib/apt/lists/* "$tree"/var/cache/apt/* "$tree"/boot/*
    # Kernel modules: the guest needs block, file system, 9p and virtio only.
    kdir=$(ls -d "$tree"/lib/modules/*)
    find "$kdir/kernel" -name "*.ko" \
        ! -path "*/fs/ext4/*" ! -path "*/fs/jbd2/*" ! -path "*/fs/mbcache*" \
        ! -path "*/fs/9p/*" ! -path "*/net/9p/*" ! -path "*/fs/fscache/*" ! -path "*/fs/netfs/*" \
        ! -path "*/virtio/*" ! -path "*/block/*" ! -path "*/crypto/*" ! -path "*/lib/*" \
        -delete
    chroot "$tree" depmod -a "$(basename "$kdir")"
    install -m 0755 "$3" "$tree/sbin/progtool-guest-init"
    mkdir -p "$tree/io" "$tree/root"
    echo progtool-guest > "$tree/etc/hostname"
' trim "$tree" "$out" "$here/init"

# Room for the Wine prefix (~0.6 GB) and the test runs.
size_mb=$(( $(du -sm "$tree" | cut -f1) + 1600 ))
step "guest disk image (${size_mb} MB, mkfs.ext4 -d)" 300 "$out/logs/mkfs.log" \
    mkfs.ext4 -q -F -L progtool-guest -d "$tree" "$out/rootfs.img.part" "${size_mb}M"
rm -rf "$tree"
mv "$out/rootfs.img.part" "$out/rootfs.img"
echo "guest: image ready ($out/rootfs.img)"
