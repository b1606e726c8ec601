# shellcheck shell=bash
# Sourced by image.sh and prefix.sh: the finished emulated machine (image
# with its Wine prefix, kernel, initrd) kept once per host, outside any
# clone, so that a fresh clone takes it in a second instead of building it
# for minutes. A clone that finds none builds the machine and leaves it
# there. An entry is named by a hash of everything that makes the machine:
# the scripts and files it is built from and the versions of its packages
# that the host's apt lists name (a point release makes a new entry).
# An entry is used only if its files are as they were stored (size and
# time); the runs boot it as a snapshot and never write to it.
#
#   GUEST_CACHE  the folder of entries (default ~/.cache/progtool/guest;
#                "off", or no HOME: build in the clone, keep nothing)

guest_cache_dir() {
    if [ -n "${GUEST_CACHE:-}" ]; then
        echo "$GUEST_CACHE"
    elif [ -n "${XDG_CACHE_HOME:-}" ] || [ -n "${HOME:-}" ]; then
        echo "${XDG_CACHE_HOME:-$HOME/.cache}/progtool/guest"
    else
        echo off
    fi
}

guest_cache_files="rootfs.img vmlinuz initrd.img"

# The entry's name: a hash of the machine's inputs.
guest_cache_key() {
    local here packages
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    packages="$(grep -v -e '^#' -e '^$' "$here/packages" | sed 's/:.*//' | sort -u)" || true
    {
        (cd "$here" && sha256sum packages init image.sh prefix.sh steps.sh guest_env.sh run.sh cache.sh)
        sha256sum /usr/share/wine/fonts/marlett.ttf 2>/dev/null
        # shellcheck disable=SC2086 # one name a word
        LC_ALL=C apt-cache policy $packages 2>/dev/null | grep -E '^[^ ]|Candidate:' || true
    } | sha256sum | cut -c1-16
}

# Each file's name, size and time, as stored.
guest_cache_manifest() {
    local dir="$1" f
    for f in $guest_cache_files; do stat -L -c "$f %s %Y" "$dir/$f" || return 1; done
}

# guest_cache_take OUT: links OUT's image to the cached machine of today's
# inputs, if there is one, sound, and says so. The image
# then comes with its prefix (OUT/cached-key holds the key).
guest_cache_take() {
    local out="$1" cache key entry f
    cache="$(guest_cache_dir)"
    [ "$cache" != off ] || return 1
    key="$(guest_cache_key)"
    entry="$cache/$key"
    [ -f "$entry/manifest" ] || return 1
    if [ "$(guest_cache_manifest "$entry" 2>/dev/null)" != "$(cat "$entry/manifest")" ]; then
        # Changed after it was stored: never used again.
        echo "guest: the cached machine $entry is not as it was stored: removed"
        rm -rf "$entry"
        return 1
    fi
    # The image linked; the kernel and initrd copied: the build touches
    # those two outputs after the image (make's rule for a command's other
    # outputs), which through a link would change the entry.
    ln -sfn "$entry/rootfs.img" "$out/rootfs.img"
    cp "$entry/vmlinuz" "$entry/initrd.img" "$out/"
    echo "$key" >"$out/cached-key"
    touch "$entry"
    echo "guest: image and Wine prefix from the cache ($entry)"
}

# guest_cache_taken OUT: OUT's machine is the cached one of today's inputs.
guest_cache_taken() {
    local out="$1"
    [ -f "$out/cached-key" ] && [ -L "$out/rootfs.img" ] && [ -f "$out/rootfs.img" ] &&
        [ "$(cat "$out/cached-key")" = "$(guest_cache_key)" ]
}

# guest_cache_own OUT: before a script writes into OUT's image, a linked one
# becomes OUT's own copy, so the cache is never written.
guest_cache_own() {
    local out="$1" f
    rm -f "$out/cached-key"
    for f in $guest_cache_files; do
        if [ -L "$out/$f" ]; then
            cp --sparse=always "$out/$f" "$out/$f.own" && mv -f "$out/$f.own" "$out/$f" || return 1
        fi
    done
}

# guest_cache_store OUT: keeps OUT's finished machine for the clones after
# this one.
guest_cache_store() {
    local out="$1" cache key part f
    cache="$(guest_cache_dir)"
    [ "$cache" != off ] || return 0
    key="$(guest_cache_key)"
    [ ! -d "$cache/$key" ] || return 0
    mkdir -p "$cache" || return 0
    part="$(mktemp -d "$cache/.part-$key-XXXXXX")" || return 0
    for f in $guest_cache_files; do cp --sparse=always "$out/$f" "$part/$f" || { rm -rf "$part"; return 0; }; done
    guest_cache_manifest "$part" >"$part/manifest" || { rm -rf "$part"; return 0; }
    # Two clones that built it at once: the first one's stays.
    mv -T "$part" "$cache/$key" 2>/dev/null || { rm -rf "$part"; return 0; }
    echo "guest: the machine kept for later clones ($cache/$key)"
    # The three entries used last stay, and halves of copies stopped hours ago go.
    find "$cache" -mindepth 1 -maxdepth 1 -name '.part-*' -mmin +240 -exec rm -rf {} +
    # shellcheck disable=SC2012 # names are hashes
    ls -1t "$cache" | tail -n +4 | while read -r old; do
        [ "$old" = "$key" ] || rm -rf "${cache:?}/$old"
    done
}
