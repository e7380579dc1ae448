#!/usr/bin/env bash
# Installs every Debian package that the build, the game, the tools and the
# tests need, and the pinned npm packages of the tests (tools/node). Quick when
# everything is already there.
set -euo pipefail

# SDL3's development package where the distribution has one (the build then
# prefers it), SDL2's otherwise (Debian 12).
SDL_PACKAGE=libsdl2-dev
if apt-cache policy libsdl3-dev 2>/dev/null | grep -q 'Candidate: [0-9]'; then
  SDL_PACKAGE=libsdl3-dev
fi

PACKAGES=(
  cmake ninja-build g++ pkg-config
  "$SDL_PACKAGE" libstb-dev libxxhash-dev libpng-dev zlib1g-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  # For scripts/build-sdl3.sh, which the tests use to build SDL3 where the
  # distribution lacks it: X11 and Wayland headers, EGL.
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev
  libwayland-dev libwayland-bin libxkbcommon-dev libdecor-0-dev libegl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libembree-dev libassimp-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick x11-apps x11-utils
  xfonts-base
)

# Node and npm run the glTF validator of the tests; a machine that has them
# from elsewhere keeps its own.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

install_node_tools() {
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
