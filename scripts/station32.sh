#!/usr/bin/env bash
# Sets up and builds, then runs progtool32.exe on simulated adapters in the
# emulated 32-bit machine (INIT, then adapters programmed with Enter), prints
# the message list and the log, and saves a screenshot as PNG. The first run
# builds the machine (a few minutes); later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh x86_64 i686
exec bash scripts/demo32.sh "$@"
