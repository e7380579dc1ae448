#!/usr/bin/env bash
# Installs every Debian package that the build, the game and the tests need.
# Quick when everything is already there.
set -euo pipefail

# SDL3's development package where the distribution has one (the build then
# prefers it), SDL2's otherwise (Debian 12).
SDL_PACKAGE=libsdl2-dev
if apt-cache policy libsdl3-dev 2>/dev/null | grep -q 'Candidate: [0-9]'; then
  SDL_PACKAGE=libsdl3-dev
fi

PACKAGES=(
  cmake ninja-build g++ pkg-config
  "$SDL_PACKAGE" libstb-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  # For scripts/build-sdl3.sh, which the tests use to build SDL3 where the
  # distribution lacks it: X11 and Wayland headers, EGL.
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxfixes-dev libxrandr-dev libxss-dev
  libwayland-dev libwayland-bin libxkbcommon-dev libdecor-0-dev libegl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libembree-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick x11-apps x11-utils
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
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
