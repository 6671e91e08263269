#!/usr/bin/env bash
# The product functions that no program reaches: relinks each program from the build's
# own objects with section garbage collection, in a folder of its own (the build's
# programs stay as they are), and prints every function that no program keeps and that
# tools/unreached.allow does not list with its reason. Fails when there is one.
#   tools/unreached.sh [BUILD_FOLDER] [--all]     (default: build; --all lists the allowed too)
# The folder is one that tools/build.sh made (its objects carry a section per function);
# the programs are built first when they are missing or stale.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
if [ $# -gt 0 ] && [[ $1 != --* ]]; then build=$1; shift; fi
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$build" -j "$jobs" --target vaskbrek_closure vaskstudio vaskstudio-cli velmaris_launcher \
  velmaris_studio_launcher velmaris_adapter_setup >/dev/null
exec python3 "$root/tools/unreached.py" --build "$build" --source "$root" --allow "$root/tools/unreached.allow" \
  --jobs "$jobs" "$@"
