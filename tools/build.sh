#!/usr/bin/env bash
# The two ways in:
#   tools/build.sh run [-DOPTION=VALUE...] [ARGS...]
#       set up, build and start the game program (ARGS go to it, e.g. --disc PATH); the
#       image given to --disc is the one the build makes the game's data from, kept for
#       later builds; with none, the small game of the tests starts
#   tools/build.sh test [-DOPTION=VALUE...] [ARGS...]
#       set up, build everything and run the tests (ARGS go to ctest, e.g. -L port)
#   tools/build.sh install [-DOPTION=VALUE...] FOLDER
#       set up, build the programs and the launchers and install them as the product folder
#   tools/build.sh sanitize [-DOPTION=VALUE...] [ARGS...]
#       the same in build-san/ with AddressSanitizer and UBSan in every binary that does
#       not map console memory (-DVASK_SANITIZE=ON)
# Leading -D options go to cmake (e.g. -DVASK_USA_DISC=PATH); they are kept in the build
# folder for later calls. Both first run tools/deps.sh, which installs what is missing on
# a Debian 12 machine through sudo; the build, the tests and the game run as the calling
# user. VASK_JOBS limits the parallel jobs (default: all cores).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-}
[ $# -gt 0 ] && shift
cmake_options=()
while [ $# -gt 0 ] && [[ $1 == -D* ]]; do cmake_options+=("$1"); shift; done

case "$what" in
  run|test) ;;
  install)
    prefix=${1:-}
    [ -n "$prefix" ] || { echo "usage: tools/build.sh install [-DOPTION=VALUE...] FOLDER" >&2; exit 2; }
    shift ;;
  sanitize) cmake_options=(-DVASK_SANITIZE=ON "${cmake_options[@]}") ;;
  *) echo "usage: tools/build.sh run [-DOPTION=VALUE...] [game arguments]" >&2
     echo "       tools/build.sh install [-DOPTION=VALUE...] FOLDER" >&2
     echo "       tools/build.sh test [-DOPTION=VALUE...] [ctest arguments]" >&2
     echo "       tools/build.sh sanitize [-DOPTION=VALUE...] [ctest arguments]" >&2; exit 2 ;;
esac

bash "$root/tools/deps.sh"

# The compiler cache lives outside the checkout, so that fresh clones on this machine
# (CI runs in one) build from it.
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/velmaris-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# A miss is compiled once: the cache keys an object by the headers the compiler itself
# lists (-MD), where it would otherwise run the preprocessor over every source first to
# look for it. A build from an empty cache (a new clone's CI) saves that pass on every
# object; a hit is found as before.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
  export CCACHE_DIR="$HOME/.cache/velmaris-ccache"
fi

# The sanitized build keeps a folder of its own: its objects differ from the normal ones.
if [ "$what" = sanitize ]; then
  build=${VASK_BUILD_DIR:-$root/build-san}
else
  build=${VASK_BUILD_DIR:-$root/build}
fi
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Status lines are left out; cmake's warnings are shown.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${VASK_BUILD_TYPE:-RelWithDebInfo} \
  --log-level=WARNING "${cmake_options[@]}"

if [ "$what" = run ]; then
  # The disc the game makes its data from: a -DVASK_USA_DISC given now or kept from an
  # earlier build, else the image given to --disc, which is then kept for later builds.
  usa_disc=$(sed -n 's/^VASK_USA_DISC:FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  disc=
  args=("$@")
  for ((i = 0; i < ${#args[@]}; i++)); do
    [ "${args[i]}" = --disc ] && [ $((i + 1)) -lt ${#args[@]} ] && disc=${args[i + 1]}
  done
  if [ -z "$usa_disc" ] && [ -n "$disc" ]; then
    [ -f "$disc" ] || { echo "tools/build.sh: no disc image at $disc" >&2; exit 2; }
    usa_disc=$(cd "$(dirname "$disc")" && pwd)/$(basename "$disc")
    cmake -S "$root" -B "$build" --log-level=WARNING -DVASK_USA_DISC="$usa_disc"
  fi
  if [ -z "$usa_disc" ]; then
    # No disc of the game: the small game of our own, on the small disc the tests play.
    echo "tools/build.sh: no disc image given; starting the small game of the tests" \
      "(tools/build.sh run --disc PATH/TO/IMAGE.iso plays yours)" >&2
    cmake --build "$build" --target vaskbrek_small -j "$jobs"
    # A child, not exec: the game's start-up line tells how long its process ran before
    # main, counted from the fork, which would then hold the build as well.
    "$build/tests/vaskbrek_small" --disc "$build/tests/small_game/disc.iso" "$@" || exit $?
    exit 0
  fi
  cmake --build "$build" --target vaskbrek -j "$jobs"
  "$build/port/src/vaskbrek" "$@" || exit $?
  exit 0
fi

if [ "$what" = install ]; then
  # What the product folder holds, and nothing else of the build (the tests are not needed).
  cmake --build "$build" -j "$jobs" --target vaskbrek vaskstudio vaskstudio-cli velmaris_adapter_setup \
    velmaris_launcher velmaris_studio_launcher
  exec cmake --install "$build" --prefix "$prefix"
fi

cmake --build "$build" -j "$jobs"
cd "$build"
# Tests that open a window need a display; give them a virtual one when there is none. It
# must not reset when its last client leaves: a test connecting during the reset is refused.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs" "$@"
fi
exec ctest --output-on-failure -j "$jobs" "$@"
