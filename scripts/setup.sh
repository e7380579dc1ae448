#!/usr/bin/env bash
# Installs the Debian packages, and with them the pinned npm packages of the
# tests (tools/node). Quick when everything is already there.
#
#   scripts/setup.sh           everything: playing and modding, and the tests
#   scripts/setup.sh --play    only what playing and modding need (the game,
#                              its data, zephyro-tool and its Assimp)
#
# Each package is named once, in the list of what needs it: PLAY_PACKAGES
# for what the game, the data generator or zephyro-tool need to build or
# run; TEST_PACKAGES for what only the tests, benchmarks, fuzzers and the
# SDL3 leg need. The test command installs both.
set -euo pipefail

PLAY_ONLY=0
case "${1:-}" in
  "") ;;
  --play) PLAY_ONLY=1 ;;
  -h|--help)
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "setup.sh: unknown argument '$1' (see --help)" >&2
    exit 64
    ;;
esac

# SDL3's development package where the distribution has one (the build then
# prefers it), SDL2's otherwise (Debian 12).
SDL_PACKAGE=libsdl2-dev
if apt-cache policy libsdl3-dev 2>/dev/null | grep -q 'Candidate: [0-9]'; then
  SDL_PACKAGE=libsdl3-dev
fi

PLAY_PACKAGES=(
  cmake ninja-build g++ pkg-config
  "$SDL_PACKAGE" libstb-dev libxxhash-dev zlib1g-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  # zephyro-tool's outside formats.
  libassimp-dev nlohmann-json3-dev
  # The music: stb_vorbis (libstb-dev) decodes it in the game, libvorbisenc
  # encodes it in the data generator.
  libvorbis-dev libogg-dev
  # The core fonts an error box needs on an X server without a desktop's.
  xfonts-base
)

TEST_PACKAGES=(
  # For scripts/build-sdl3.sh, which the tests use to build SDL3 where the
  # distribution lacks it: X11 and Wayland headers, EGL.
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev
  libwayland-dev libwayland-bin libxkbcommon-dev libdecor-0-dev libegl-dev
  # SDL3's ALSA and PulseAudio drivers (it loads the libraries at run time).
  libasound2-dev libpulse-dev
  libgtest-dev libgmock-dev libbenchmark-dev libembree-dev
  # The fuzz targets and the sanitizer runtime they link.
  clang libclang-rt-14-dev
  # The end-to-end tests: a virtual X server, keys, window captures.
  xvfb xauth xdotool imagemagick x11-apps x11-utils
  # Peak memory of a run (the headless memory test).
  time
  # A video with sound from a capture folder, and its check.
  ffmpeg
  # The check that a captured frame is a plain, valid PNG.
  pngcheck
  # ---- packaging (scripts/package.sh, scripts/fresh-check.sh --package) ----
  # Debian's package tools (build-essential: dpkg-buildpackage asks for
  # it), lintian, the desktop-entry and AppStream validators, man for
  # checking the manual pages, debootstrap for the fresh root the installed
  # package is tried in.
  build-essential dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream man-db debootstrap
  # ---- end of packaging ----
  # The Windows build and its leg (scripts/build-windows.sh,
  # scripts/test-windows.sh, scripts/package-windows.sh): the mingw-w64 cross
  # compiler for 64-bit Windows with POSIX threads (for std::thread), zlib
  # built for it, GoogleTest's sources to build for it, wine to run the
  # result, zip for the players' package.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  libz-mingw-w64-dev googletest wine wine64 zip unzip
)

PACKAGES=("${PLAY_PACKAGES[@]}")
if [ $PLAY_ONLY -eq 0 ]; then
  PACKAGES+=("${TEST_PACKAGES[@]}")
  # Node and npm run the glTF validator of the tests; a machine that has
  # them from elsewhere keeps its own.
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    PACKAGES+=(nodejs npm)
  fi
fi

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

install_node_tools() {
  [ $PLAY_ONLY -eq 0 ] || return 0
  # The versions pinned in tools/node/package-lock.json. Without the npm
  # registry the tests that need the validator fail and say so.
  local folder
  folder="$(dirname "$0")/../tools/node"
  if cmp -s "$folder/package-lock.json" "$folder/node_modules/.installed-lock.json" 2>/dev/null; then
    return 0
  fi
  if (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error); then
    cp "$folder/package-lock.json" "$folder/node_modules/.installed-lock.json"
  else
    echo "setup.sh: npm ci failed in tools/node; the glTF validator tests will fail" >&2
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_node_tools
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages and no sudo: run this script as root, or install them: ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
install_node_tools
