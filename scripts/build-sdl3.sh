#!/usr/bin/env bash
# Builds SDL3 from its source release into build-sdl3/sdl3-prefix, with only
# what the game uses: video (X11, Wayland where its development packages are
# installed, the offscreen driver), OpenGL through GLX and EGL, message boxes,
# gamepads (the virtual joystick with them, which the tests plug in), audio
# (ALSA and PulseAudio where their development packages are installed, the
# dummy and disk drivers the tests use). No GPU, renderer, camera, haptic,
# sensors or tests.
#
#   scripts/build-sdl3.sh [SOURCE]      SOURCE: an SDL3-*.tar.gz or an unpacked
#                                       source folder (default: the newest
#                                       SDL3-*.tar.gz in ../shared/third_party
#                                       beside the project, or beside its main
#                                       checkout when this is a git worktree)
#   scripts/build-sdl3.sh --find-source prints that default, or nothing
#
# SDL3_PREFIX names another install folder. A prefix already built from the
# same source with the same options is reused, so a second run costs nothing.
# Then configure the game against it:
#   cmake -S . -B build-sdl3/build -DCMAKE_PREFIX_PATH="$PWD/build-sdl3/sdl3-prefix"
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

# The folder of the main checkout, which differs from this one in a worktree.
main_checkout()
{
  local common
  common=$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null) || return 0
  dirname "$common"
}

find_source()
{
  local dir found
  for dir in "$ROOT/../shared/third_party" "$(main_checkout)/../shared/third_party"; do
    found=$(ls -1 "$dir"/SDL3-*.tar.gz 2>/dev/null | sort -V | tail -n 1 || true)
    if [ -n "$found" ]; then
      realpath "$found"
      return 0
    fi
  done
}

SOURCE=${1:-}
if [ "$SOURCE" = "--find-source" ]; then
  find_source
  exit 0
fi
if [ -z "$SOURCE" ]; then
  SOURCE=$(find_source)
  if [ -z "$SOURCE" ]; then
    echo "build-sdl3.sh: no SDL3 source (../shared/third_party/SDL3-*.tar.gz beside the project); give its path" >&2
    exit 1
  fi
fi
if [ ! -e "$SOURCE" ]; then
  echo "build-sdl3.sh: $SOURCE does not exist" >&2
  exit 1
fi
SOURCE=$(realpath "$SOURCE")

WORK=$ROOT/build-sdl3
PREFIX=$(realpath -m "${SDL3_PREFIX:-$WORK/sdl3-prefix}")

OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release
  -DSDL_SHARED=ON -DSDL_STATIC=OFF
  -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF
  -DSDL_VIDEO=ON -DSDL_X11=ON -DSDL_X11_XTEST=OFF -DSDL_WAYLAND=ON -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON
  -DSDL_OPENGL=ON -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_KMSDRM=OFF
  -DSDL_AUDIO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DISKAUDIO=ON -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_GPU=OFF -DSDL_RENDER=OFF -DSDL_CAMERA=OFF
  -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_HIDAPI_LIBUSB=OFF -DSDL_VIRTUAL_JOYSTICK=ON
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_DIALOG=OFF -DSDL_TRAY=OFF
  -DSDL_PIPEWIRE=OFF -DSDL_LIBUDEV=OFF -DSDL_LIBURING=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF
)

# The stamp names the source (its checksum, or its path for a folder) and the
# options: a change of either builds again.
if [ -f "$SOURCE" ]; then
  source_id=$(sha256sum "$SOURCE" | cut -d' ' -f1)
else
  source_id="folder $SOURCE"
fi
stamp="source $source_id
options ${OPTIONS[*]}"
STAMP=$PREFIX/zephyro-build.stamp
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$stamp" ]; then
  echo "build-sdl3.sh: reusing SDL3 in $PREFIX"
  exit 0
fi

if [ -f "$SOURCE" ]; then
  rm -rf "$WORK/src"
  mkdir -p "$WORK/src"
  echo "build-sdl3.sh: unpacking $(basename "$SOURCE")"
  tar -xzf "$SOURCE" -C "$WORK/src" --strip-components=1
  SOURCE_DIR=$WORK/src
else
  SOURCE_DIR=$SOURCE
fi
[ -f "$SOURCE_DIR/CMakeLists.txt" ] || { echo "build-sdl3.sh: $SOURCE holds no CMakeLists.txt" >&2; exit 1; }

# A half-built prefix must never look finished: the stamp goes in last.
rm -rf "$WORK/sdl3-build" "$PREFIX"
echo "build-sdl3.sh: building SDL3 into $PREFIX"
cmake -S "$SOURCE_DIR" -B "$WORK/sdl3-build" -G Ninja -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  "${OPTIONS[@]}" >"$WORK/configure.log" 2>&1 || { tail -n 40 "$WORK/configure.log" >&2; exit 1; }
grep -E '^-- +(SDL_(X11|WAYLAND|OFFSCREEN|OPENGL|VIRTUAL_JOYSTICK) |Joystick drivers:)' "$WORK/configure.log" || true
# Two jobs: the machines this runs on are small and shared.
cmake --build "$WORK/sdl3-build" -j"$(nproc)" >"$WORK/build.log" 2>&1 || { tail -n 40 "$WORK/build.log" >&2; exit 1; }
cmake --install "$WORK/sdl3-build" >"$WORK/install.log" 2>&1 || { tail -n 40 "$WORK/install.log" >&2; exit 1; }
printf '%s\n' "$stamp" >"$STAMP"
# Only the prefix is used from now on.
rm -rf "$WORK/sdl3-build" "$WORK/src"
echo "build-sdl3.sh: SDL3 installed in $PREFIX"
