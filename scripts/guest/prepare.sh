# Sourced by the host scripts that run a job in the emulated 32-bit machine.
#
#   guest_prepare NAME PATH...
#
# Checks that every PATH (a built file or a folder) is there, builds or
# reuses the guest image and its Wine prefix, and fills a fresh folder
# build/guest/io-NAME with copies of the PATHs and guest_env.sh. Sets
# GUEST_IO to that folder; the caller writes job.sh into it and calls
# scripts/guest/run.sh "$GUEST_IO". Returns non-zero, having said why, if
# anything is missing or a step failed.
guest_prepare() {
    local name="$1" here path
    shift
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    for path in "$@"; do
        [ -e "$path" ] || { echo "$name: $path missing (build it first: scripts/build.sh x86_64 i686)" >&2; return 2; }
    done
    # The image and its prefix, each made again only if its inputs changed.
    (cd "$here/../.." && cmake --preset guest >/dev/null && cmake --build --preset guest) || return 1
    GUEST_IO="${GUEST_DIR:-$here/../../build/guest}/io-$name"
    rm -rf "$GUEST_IO"
    mkdir -p "$GUEST_IO"
    GUEST_IO="$(cd "$GUEST_IO" && pwd)"
    cp -r "$@" "$here/guest_env.sh" "$GUEST_IO/"
}
