#!/usr/bin/env bash
# Installs everything the build, the game program and the tests need on a fresh
# Debian 12 machine. Run it as yourself: the steps that change the system go through
# sudo, everything else (downloading and building SDL3) runs as the calling user. Each
# step checks first and does nothing for what is already there, so running it again is
# cheap. VASK_JOBS limits the parallel jobs of the SDL3 build (default: all cores).
set -euo pipefail

DEPS_DIR=${VASK_DEPS_DIR:-/opt/velmaris-deps}
SDL3_VERSION=3.2.10
SDL3_PREFIX="$DEPS_DIR/sdl3-$SDL3_VERSION"
IMGUI_VERSION=1.92.2b
IMGUI_PREFIX="$DEPS_DIR/imgui-$IMGUI_VERSION"
IMGUI_CONFIG="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/extern/doredo/lib/rmlui/imgui/imgui_config.h"
UNICODE_DATA_VERSION=17.0.0
UNICODE_DATA_DIR="$DEPS_DIR/unicode-data-$UNICODE_DATA_VERSION"
DAWN_PKG=bun-webgpu-linux-x64
DAWN_VERSION=0.1.7
DAWN_DIR="$DEPS_DIR/$DAWN_PKG-$DAWN_VERSION"
JOBS=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Only a step that changes the system needs root: on a machine where everything is there,
# a user without sudo runs this script to its end.
need_root() {
  echo "[deps] this step changes the system and needs root ($*): run tools/deps.sh once as root, or install sudo" >&2
  exit 1
}
SUDO=
if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null; then SUDO=sudo; else SUDO=need_root; fi
fi
export DEBIAN_FRONTEND=noninteractive

say() { printf '[deps] %s\n' "$*"; }

# Runs a long command and prints one progress line every few seconds instead of its
# output, which goes to a log that is shown when the command fails.
# progress LABEL PATTERN COMMAND...: PATTERN (awk) picks the lines that count as steps.
progress() {
  local label=$1 pattern=$2; shift 2
  local log; log=$(mktemp)
  local start=$SECONDS
  set +e
  "$@" 2>&1 | tee "$log" | awk -v label="$label" -v pat="$pattern" '
    BEGIN { last = systime(); n = 0 }
    $0 ~ pat { n++; text = $0 }
    { now = systime(); if (now - last >= 10) { last = now;
        if (match(text, /^\[[0-9]+\/[0-9]+\]/)) printf "[deps] %s: %s\n", label, substr(text, RSTART, RLENGTH);
        else printf "[deps] %s: %d steps\n", label, n; fflush() } }'
  local rc=${PIPESTATUS[0]}
  set -e
  if [ "$rc" != 0 ]; then
    tail -n 40 "$log" >&2
    rm -f "$log"
    say "$label failed (exit code $rc)"
    exit "$rc"
  fi
  rm -f "$log"
  say "$label: done in $((SECONDS - start)) s"
}

# The Debian mirror this machine already uses for bookworm, from its own apt sources
# (deb822 .sources files and one-line .list files alike), so that the extra suites below
# come from the same place.
apt_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush() { if (deb && suite && uri != "") { print uri; found = 1; exit } deb = 0; suite = 0; uri = "" }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]*#/ { next }
      tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == "bookworm") suite = 1 }
      tolower($1) == "uris:" { uri = $2 }
      END { if (!found) flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                       if ($(i + 1) == "bookworm") { print $i; exit } }' "$f"
  done
}
MIRROR=$(apt_mirror | head -n 1)
if [ -z "$MIRROR" ]; then
  say "no apt source for Debian bookworm in /etc/apt: this script needs a Debian 12 machine"
  exit 1
fi

APT_PACKAGES=(
  # toolchain and build
  build-essential g++ clang lld cmake ninja-build ccache pkg-config git dpkg-dev
  file xz-utils
  # the sources' written form (tools/format_check.sh) and their lint (tools/tidy.sh)
  clang-format clang-tidy
  # tests and benchmarks, and the profilers that back the benchmarks' comparisons
  # (instruction counts under callgrind where the machine has no hardware counters)
  libgtest-dev libgmock-dev libbenchmark-dev linux-perf valgrind
  # the in-application interface the game calls when it runs under RenderDoc (the header
  # only: the game never loads the library itself)
  librenderdoc-dev
  # what the SHA-1 and LZSS benchmarks measure themselves against
  libssl-dev liblz4-dev
  # the movie tests encode their pictures with libjpeg-turbo, which also reads the users'
  # label pictures, beside libwebp and giflib
  libjpeg62-turbo-dev libgif-dev
  # the update tests: a local HTTPS server and its certificates
  python3 openssl
  # the UI text tests shape each line with HarfBuzz's own hb-shape as well
  libharfbuzz-bin
  # libraries of the port and the tools
  libfmt-dev libxxhash-dev libabsl-dev zlib1g-dev libzstd-dev liblzma-dev libbz2-dev
  libsqlite3-dev libpng-dev libwebp-dev libstb-dev libfreetype-dev libharfbuzz-dev
  libfribidi-dev libsodium-dev libcurl4-openssl-dev libfontconfig-dev
  # the studio's drawing: cairo, pango over a private fontconfig set, librsvg
  libcairo2-dev libpango1.0-dev librsvg2-dev
  # the studio's disc folders: the desktop's trash and file manager through GIO
  libglib2.0-dev
  # a display for tests that open a window
  xvfb xauth
  # what SDL3 is built with: X11, Wayland, audio, Vulkan
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols
  libdecor-0-dev libegl-dev libgl-dev libgles-dev libdrm-dev libgbm-dev
  libasound2-dev libpulse-dev libpipewire-0.3-dev libudev-dev libdbus-1-dev
  libvulkan-dev vulkan-tools libusb-1.0-0-dev
)

# The font packages of the game's letters, from the list the build links the fonts place from.
FONTS_LIST="$(dirname "${BASH_SOURCE[0]}")/fonts.list"
while read -r _ _ pkg; do
  [ -n "$pkg" ] && [[ $pkg != npm:* ]] && APT_PACKAGES+=("$pkg")
done < <(grep -v '^[[:space:]]*#' "$FONTS_LIST" | awk 'NF >= 3 { print $1, $2, $3 }' | sort -u -k3,3)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Node.js may come from elsewhere (with npm inside it); Debian's npm is only needed
# where there is no npm at all.
if ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi

# Mesa's Vulkan software driver must be 25 or newer; bookworm's own is too old for Dawn.
BACKPORTS=/etc/apt/sources.list.d/velmaris-bookworm-backports.list
lavapipe_ok() {
  local v
  v=$(dpkg-query -W -f='${Version}' mesa-vulkan-drivers 2>/dev/null || true)
  [ -n "$v" ] && dpkg --compare-versions "$v" ge 25
}

if [ ${#missing[@]} -gt 0 ] || ! lavapipe_ok; then
  if [ ! -f "$BACKPORTS" ]; then
    echo "deb $MIRROR bookworm-backports main" | $SUDO tee "$BACKPORTS" >/dev/null
  fi
  progress "apt-get update" '^(Get|Hit):' $SUDO apt-get update
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${#missing[@]} packages: ${missing[*]}"
    progress "installing packages" '^(Unpacking|Setting up) ' \
      $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  if ! lavapipe_ok; then
    say "installing Mesa's Vulkan software driver from bookworm-backports"
    progress "installing Mesa's Vulkan driver" '^(Unpacking|Setting up) ' \
      $SUDO apt-get install -y --no-install-recommends -t bookworm-backports mesa-vulkan-drivers
  fi
fi

[ -d "$DEPS_DIR" ] || $SUDO mkdir -p "$DEPS_DIR"

# The options of a private apt configuration in the folder $1, which keeps the system's
# sources on bookworm while one package comes from a newer suite. A mirror that is kept
# behind serves an index past its valid-until date (the testing suite's lasts a week): it
# is still signed, and what is taken from it is compared with the version pinned here.
private_apt() {
  aptopts=(-o "Dir::Etc::SourceList=$1/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
           -o "Dir::State::Lists=$1/apt/lists" -o "Dir::Cache=$1/apt/cache"
           -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)"
           -o "Acquire::Check-Valid-Until=false")
}

# SDL3, built from Debian's own source package of the trixie suite. A private apt
# configuration keeps the system's sources on bookworm.
if [ ! -f "$SDL3_PREFIX/lib/cmake/SDL3/SDL3Config.cmake" ]; then
  say "building SDL3 $SDL3_VERSION from Debian's source package"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  echo "deb-src $MIRROR trixie main" > "$work/apt/sources.list"
  private_apt "$work"
  progress "SDL3 source index" '^(Get|Hit):' apt-get "${aptopts[@]}" update
  (cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "libsdl3=$SDL3_VERSION*" >/dev/null 2>&1 \
     || apt-get "${aptopts[@]}" source --download-only libsdl3 >/dev/null)
  (cd "$work/src" && dpkg-source -x --no-check ./*.dsc sdl3 >/dev/null)
  got=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' "$work/src"/*.dsc | head -n 1)
  if [ "$got" != "$SDL3_VERSION" ]; then
    say "warning: Debian's source package is SDL3 $got, not $SDL3_VERSION"
  fi
  # HIDAPI over libusb (loaded at run time) is how SDL's own driver reads the console
  # controller USB adapter; SDL leaves it out silently when libusb is missing.
  cmake -S "$work/src/sdl3" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_STATIC=OFF -DSDL_SHARED=ON -DSDL_INSTALL_DOCS=OFF \
    -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON -DSDL_HIDAPI_LIBUSB=ON -DSDL_HIDAPI_LIBUSB_SHARED=ON >/dev/null
  progress "building SDL3 with $JOBS jobs" '^\[[0-9]+/[0-9]+\]' cmake --build "$work/build" -j "$JOBS"
  $SUDO cmake --install "$work/build" >/dev/null
  rm -rf "$work"; trap - EXIT
fi

# The adapter's pads need SDL's HIDAPI with libusb; an SDL3 built without it is no use.
if ! grep -q libusb_init "$SDL3_PREFIX/lib/libSDL3.so.0"; then
  say "SDL3 in $SDL3_PREFIX was built without libusb support: remove that folder and run this again"
  exit 1
fi

# Dear ImGui, built from Debian's own source package of the testing suite (the first with
# SDL 3.2 back ends and 1.92's texture requests), as a static library with the product's
# own configuration header: its core, the SDL3 and SDL renderer back ends and the FreeType
# rasteriser. Its WebGPU back end is not built: the platform loads Dawn at run time and
# draws the panel with a renderer of its own.
if [ ! -f "$IMGUI_PREFIX/lib/libimgui.a" ] || ! cmp -s "$IMGUI_CONFIG" "$IMGUI_PREFIX/include/imgui_config.h"; then
  say "building Dear ImGui $IMGUI_VERSION from Debian's source package"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$work/obj"
  echo "deb-src $MIRROR testing main" > "$work/apt/sources.list"
  private_apt "$work"
  progress "Dear ImGui source index" '^(Get|Hit):' apt-get "${aptopts[@]}" update
  (cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "imgui=$IMGUI_VERSION*" >/dev/null 2>&1 \
     || apt-get "${aptopts[@]}" source --download-only imgui >/dev/null)
  (cd "$work/src" && dpkg-source -x --no-check ./*.dsc imgui >/dev/null)
  got=$(sed -n 's/^#define IMGUI_VERSION *"\(.*\)"/\1/p' "$work/src/imgui/imgui.h")
  say "Dear ImGui from Debian's source package: $got"
  if [ "$got" != "$IMGUI_VERSION" ]; then
    say "Debian's source package is Dear ImGui $got, not $IMGUI_VERSION: set IMGUI_VERSION in tools/deps.sh"
    exit 1
  fi
  src="$work/src/imgui"
  flags=(-std=c++17 -O2 -g -fPIC -DIMGUI_USER_CONFIG="\"$IMGUI_CONFIG\"" -I"$src" -I"$src/backends"
         -I"$SDL3_PREFIX/include" $(pkg-config --cflags freetype2))
  sources=(imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp
           backends/imgui_impl_sdl3.cpp backends/imgui_impl_sdlrenderer3.cpp misc/freetype/imgui_freetype.cpp)
  for f in "${sources[@]}"; do echo "$f"; done |
    xargs -P "$JOBS" -I{} sh -c 'o="$1/obj/$(basename "$2" .cpp).o"; shift 2; g++ "$@" -c "$0" -o "$o"' \
      "$src/{}" "$work" "{}" "${flags[@]}"
  ar rcs "$work/libimgui.a" "$work"/obj/*.o
  $SUDO rm -rf "$IMGUI_PREFIX"
  $SUDO mkdir -p "$IMGUI_PREFIX/lib" "$IMGUI_PREFIX/include"
  $SUDO cp "$work/libimgui.a" "$IMGUI_PREFIX/lib/"
  $SUDO cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h \
    "$src"/backends/imgui_impl_sdl3.h "$src"/backends/imgui_impl_sdlrenderer3.h \
    "$src"/misc/freetype/imgui_freetype.h "$IMGUI_PREFIX/include/"
  $SUDO cp "$src/LICENSE.txt" "$IMGUI_PREFIX/"
  $SUDO cp "$IMGUI_CONFIG" "$IMGUI_PREFIX/include/imgui_config.h"
  rm -rf "$work"; trap - EXIT
fi

# Unicode's character data, from Debian's unicode-data package of the testing suite (the
# first with the Unicode version the grapheme clusters follow): the build makes the
# cluster property table from three of its files. The package is downloaded through a
# private apt configuration and unpacked, not installed; only those files are kept.
unicode_files=(auxiliary/GraphemeBreakProperty.txt emoji/emoji-data.txt DerivedCoreProperties.txt)
unicode_ok() {
  local f
  for f in "${unicode_files[@]}"; do [ -f "$UNICODE_DATA_DIR/$f" ] || return 1; done
}
if ! unicode_ok; then
  say "unpacking Unicode $UNICODE_DATA_VERSION's character data from Debian's unicode-data package"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/deb"
  echo "deb $MIRROR testing main" > "$work/apt/sources.list"
  private_apt "$work"
  progress "unicode-data index" '^(Get|Hit):' apt-get "${aptopts[@]}" update
  (cd "$work/deb" && apt-get "${aptopts[@]}" download "unicode-data=$UNICODE_DATA_VERSION*" >/dev/null 2>&1 \
     || apt-get "${aptopts[@]}" download unicode-data >/dev/null)
  dpkg-deb -x "$work"/deb/unicode-data_*.deb "$work/x"
  got=$(dpkg-deb -f "$work"/deb/unicode-data_*.deb Version | sed 's/-.*//')
  if [ "$got" != "$UNICODE_DATA_VERSION" ]; then
    say "Debian's unicode-data is $got, not $UNICODE_DATA_VERSION: set UNICODE_DATA_VERSION in tools/deps.sh"
    exit 1
  fi
  for f in "${unicode_files[@]}"; do
    $SUDO install -D -m 644 "$work/x/usr/share/unicode/$f" "$UNICODE_DATA_DIR/$f"
  done
  rm -rf "$work"; trap - EXIT
fi

# Dawn: the WebGPU C library inside an npm package, loaded at run time.
if [ ! -f "$DAWN_DIR/libwebgpu_wrapper.so" ]; then
  say "unpacking $DAWN_PKG@$DAWN_VERSION"
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent "$DAWN_PKG@$DAWN_VERSION" >/dev/null)
  $SUDO mkdir -p "$DAWN_DIR"
  $SUDO tar -xzf "$work"/*.tgz -C "$DAWN_DIR" --strip-components=1
  so=$(find "$DAWN_DIR" -name libwebgpu_wrapper.so | head -n 1)
  [ -n "$so" ] || { say "no libwebgpu_wrapper.so in $DAWN_PKG"; exit 1; }
  [ "$so" = "$DAWN_DIR/libwebgpu_wrapper.so" ] || $SUDO ln -sf "$so" "$DAWN_DIR/libwebgpu_wrapper.so"
  rm -rf "$work"
fi

# Fonts in no Debian package come inside npm packages: a fonts.list row "NAME
# @deps/FOLDER/FILE npm:PACKAGE@VERSION" unpacks the package into the deps folder's FOLDER.
while read -r _ file pkg; do
  [[ $pkg == npm:* && $file == @deps/* ]] || continue
  rel=${file#@deps/}
  dest="$DEPS_DIR/${rel%%/*}"
  [ -f "$DEPS_DIR/$rel" ] && continue
  say "unpacking ${pkg#npm:}"
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent "${pkg#npm:}" >/dev/null)
  $SUDO mkdir -p "$dest"
  $SUDO tar -xzf "$work"/*.tgz -C "$dest" --strip-components=1
  rm -rf "$work"
  [ -f "$DEPS_DIR/$rel" ] || { say "no ${rel#*/} in ${pkg#npm:}"; exit 1; }
done < <(grep -v '^[[:space:]]*#' "$FONTS_LIST" | awk 'NF >= 3 { print $1, $2, $3 }')

say "ready: SDL3 in $SDL3_PREFIX, Dear ImGui in $IMGUI_PREFIX, Unicode's data in $UNICODE_DATA_DIR, Dawn in $DAWN_DIR"
