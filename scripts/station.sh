#!/usr/bin/env bash
# Sets up, builds and runs the station on simulated adapters: INIT, then
# adapter after adapter programmed through the window, on your display if
# there is one (under a virtual one otherwise). Prints the message list and
# the log, saves a screenshot as PNG and prints its path. Says how long each
# step took.
set -euo pipefail
cd "$(dirname "$0")/.."
step() {  # step NAME COMMAND...
  local started=$SECONDS status=0
  echo "station: $1"
  "${@:2}" || status=$?
  echo "station: $1 took $((SECONDS - started)) s"
  return $status
}
step "setup" bash scripts/setup.sh
step "build" bash scripts/build.sh x86_64 i686
step "demo" bash scripts/demo.sh "$@"
