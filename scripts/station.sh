#!/usr/bin/env bash
# Sets up, builds and runs the station on simulated adapters: INIT, then
# adapter after adapter programmed through the window, on your display if
# there is one (under a virtual one otherwise). Prints the message list and
# the log, and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh x86_64 i686
exec bash scripts/demo.sh "$@"
