#!/usr/bin/env bash
# The main job: builds the release tree and runs the host program on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/bin/morva-host ]; then
  exec build/release/bin/morva-host "$@"
fi
echo "The host program is not built yet. Built so far:"
find build/release/bin build/release/lib -maxdepth 1 -type f \( -perm -u+x -o -name '*.so' \) -printf '  %f\n' 2>/dev/null | sort
