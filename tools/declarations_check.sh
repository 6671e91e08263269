#!/usr/bin/env bash
# The declaration check on its own: builds the game program's objects with their
# link-time form in its own build folder and reads them together (the target
# vaskbrek_declarations, cmake/VaskDeclarations.cmake), where two declarations of one name
# that disagree (another return or parameter type, another layout of a type) are errors.
# .ci/run checks in its test build instead (-DVASK_ODR_CHECK=ON).
#   tools/declarations_check.sh [BUILD_FOLDER]     (default: build-odr)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-odr}
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/velmaris-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
  export CCACHE_DIR="$HOME/.cache/velmaris-ccache"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${VASK_BUILD_TYPE:-RelWithDebInfo} -DVASK_ODR_CHECK=ON \
  --log-level=WARNING
cmake --build "$build" --target vaskbrek_declarations -j "$jobs"
echo "declarations agree across the game program"
