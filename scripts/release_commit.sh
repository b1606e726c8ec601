#!/usr/bin/env bash
# The commit a release is made from, as README.txt and the guide name it:
# git rev-parse HEAD, marked when the tree holds changes not committed (the
# release then is not that commit's). PROGTOOL_COMMIT, when set, is taken as
# it is: a copy of the tree without git (scripts/check_release.sh) is named
# after the tree it was copied from.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -n ${PROGTOOL_COMMIT:-} ]]; then
  echo "$PROGTOOL_COMMIT"
  exit 0
fi
commit=$(git rev-parse HEAD 2>/dev/null) || { echo "release: not a git tree: set PROGTOOL_COMMIT" >&2; exit 1; }
if [[ -n $(git status --porcelain 2>/dev/null) ]]; then
  commit="$commit with changes not committed"
fi
echo "$commit"
