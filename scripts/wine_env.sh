# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under Wine.
#
#   . scripts/wine_env.sh
#
# Starts a Wine session (scripts/wine_session.sh) for as long as the shell
# runs, and exports:
#   WINEPREFIX  a prefix of our own (default build/wineprefix), created if missing
#   WINEDEBUG   -all
#   DISPLAY     the caller's display if it answers, otherwise a private Xvfb
#   WINE64      the 64-bit loader (the plain `wine` wrapper tries the 32-bit
#               loader first, which cannot run here)
# One wineserver runs for the prefix meanwhile, so that each program start
# costs about a second instead of three. An EXIT trap stops the wineserver and
# the Xvfb that the session started; call wine_env_cleanup yourself if you
# replace the trap.

_wine_env_session="$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
_wine_env_state="$(mktemp /tmp/wine_env_state.XXXXXX)"

wine_env_cleanup() {
    [ -n "$_wine_env_state" ] || return 0
    bash "$_wine_env_session" stop "$_wine_env_state"
    rm -f "$_wine_env_state"
    _wine_env_state=
}

if ! bash "$_wine_env_session" start "$_wine_env_state"; then
    rm -f "$_wine_env_state"
    return 1 2>/dev/null || exit 1
fi
# shellcheck disable=SC1090
. "$_wine_env_state"
trap wine_env_cleanup EXIT
