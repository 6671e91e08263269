#!/usr/bin/env bash
# The link-time declaration check: builds the game program with link-time optimisation in
# its own build folder, where two declarations of one name that disagree (another return
# or parameter type, another layout of a type) stop the link (-Werror=lto-type-mismatch,
# -Werror=odr; cmake/VaskDeclarations.cmake). .ci/run runs it beside the tests; it compiles
# the product a second time, from the compiler cache where nothing changed.
#   tools/declarations_check.sh [BUILD_FOLDER]     (default: build-odr)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-odr}
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/velmaris-ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
  export CCACHE_DIR="$HOME/.cache/velmaris-ccache"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${VASK_BUILD_TYPE:-RelWithDebInfo} -DVASK_ODR_CHECK=ON \
  --log-level=WARNING
cmake --build "$build" --target vaskbrek -j "$jobs"
echo "declarations agree across the game program"
