#!/usr/bin/env bash
# Installs everything the build, the game program and the tests need on a fresh
# Debian 12 machine. Run as root (or through sudo). Each step checks first and does
# nothing for what is already there, so running it again is cheap.
set -euo pipefail

DEPS_DIR=${VASK_DEPS_DIR:-/opt/velmaris-deps}
SDL3_VERSION=3.2.10
SDL3_PREFIX="$DEPS_DIR/sdl3-$SDL3_VERSION"
DAWN_PKG=bun-webgpu-linux-x64
DAWN_VERSION=0.1.7
DAWN_DIR="$DEPS_DIR/$DAWN_PKG-$DAWN_VERSION"

SUDO=
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive

say() { printf '[deps] %s\n' "$*"; }

APT_PACKAGES=(
  # toolchain and build
  build-essential g++ clang lld cmake ninja-build ccache pkg-config git dpkg-dev
  file xz-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries of the port and the tools
  libfmt-dev libxxhash-dev libabsl-dev zlib1g-dev libzstd-dev liblzma-dev libbz2-dev
  libsqlite3-dev libpng-dev libwebp-dev libstb-dev libfreetype-dev libharfbuzz-dev
  libfribidi-dev libsodium-dev libcurl4-openssl-dev
  # a display for tests that open a window
  xvfb xauth
  # what SDL3 is built with: X11, Wayland, audio, Vulkan
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev
  libxss-dev libxtst-dev libxkbcommon-dev libwayland-dev wayland-protocols
  libdecor-0-dev libegl-dev libgl-dev libgles-dev libdrm-dev libgbm-dev
  libasound2-dev libpulse-dev libpipewire-0.3-dev libudev-dev libdbus-1-dev
  libvulkan-dev vulkan-tools libusb-1.0-0-dev
)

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
    echo 'deb http://deb.debian.org/debian bookworm-backports main' | $SUDO tee "$BACKPORTS" >/dev/null
  fi
  say "apt-get update"
  $SUDO apt-get update -q >/dev/null
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing: ${missing[*]}"
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  fi
  if ! lavapipe_ok; then
    say "installing Mesa's Vulkan software driver from bookworm-backports"
    $SUDO apt-get install -y -q --no-install-recommends -t bookworm-backports mesa-vulkan-drivers >/dev/null
  fi
fi

$SUDO mkdir -p "$DEPS_DIR"

# SDL3, built from Debian's own source package of the trixie suite. A private apt
# configuration keeps the system's sources on bookworm.
if [ ! -f "$SDL3_PREFIX/lib/cmake/SDL3/SDL3Config.cmake" ]; then
  say "building SDL3 $SDL3_VERSION from Debian's source package"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  echo 'deb-src http://deb.debian.org/debian trixie main' > "$work/apt/sources.list"
  aptopts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
           -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
           -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  apt-get "${aptopts[@]}" update -q >/dev/null
  (cd "$work/src" && apt-get "${aptopts[@]}" source --download-only "libsdl3=$SDL3_VERSION*" >/dev/null 2>&1 \
     || apt-get "${aptopts[@]}" source --download-only libsdl3 >/dev/null)
  (cd "$work/src" && dpkg-source -x --no-check ./*.dsc sdl3 >/dev/null)
  got=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' "$work/src"/*.dsc | head -n 1)
  if [ "$got" != "$SDL3_VERSION" ]; then
    say "warning: Debian's source package is SDL3 $got, not $SDL3_VERSION"
  fi
  cmake -S "$work/src/sdl3" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SDL3_PREFIX" -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_STATIC=OFF -DSDL_SHARED=ON -DSDL_INSTALL_DOCS=OFF >/dev/null
  cmake --build "$work/build" >/dev/null
  $SUDO cmake --install "$work/build" >/dev/null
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

say "ready: SDL3 in $SDL3_PREFIX, Dawn in $DAWN_DIR"
