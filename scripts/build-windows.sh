#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows with Debian's mingw-w64, from this
# Linux machine, into build-windows/build (zephyro.exe and Data/ in its run/):
#   1. SDL3 from its source release (../shared/third_party/SDL3-*.tar.gz, the
#      one scripts/build-sdl3.sh finds; video, OpenGL, message boxes,
#      gamepads and audio), and GoogleTest from Debian's sources (/usr/src/googletest),
#      both for x86_64-w64-mingw32 into build-windows/deps, kept between runs;
#   2. the header-only stb and xxHash of the host, described to pkg-config
#      there;
#   3. the game, its data generator and the test binaries, with the C and C++
#      runtimes linked in statically (cmake/mingw-w64-x86_64.cmake).
# Assimp has no Windows build in Debian, so zephyro-tool and its tests are
# left out there (CMake says so). Nor has libvorbisenc: the Windows data
# generator writes every file but the music, which is copied from the Linux
# build's Data/Music (scripts/build.sh makes it; the same bytes either way).
#
#   scripts/build-windows.sh [--tests]   --tests: the test binaries too
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
started=$SECONDS

TESTS=OFF
case "${1:-}" in
  "") ;;
  --tests) TESTS=ON ;;
  --help|-h)
    sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
    exit 0 ;;
  *) echo "build-windows.sh: unexpected argument $1 (see --help)" >&2; exit 64 ;;
esac

MINGW=x86_64-w64-mingw32
for tool in $MINGW-gcc-posix $MINGW-g++-posix $MINGW-windres; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "build-windows.sh: $tool is missing; run scripts/setup.sh (Debian's mingw-w64)" >&2
    exit 1
  fi
done
MUSIC=$ROOT/build/run/Data/Music
if [ ! -f "$MUSIC/Title.ogg" ] && [ -f build/build.ninja ]; then
  cmake --build build --target game_data
fi
if [ ! -f "$MUSIC/Title.ogg" ]; then
  echo "build-windows.sh: no generated music in build/run/Data/Music; build the Linux game first (scripts/build.sh)" >&2
  exit 1
fi
SOURCE=$(bash scripts/build-sdl3.sh --find-source)
if [ -z "$SOURCE" ]; then
  echo "build-windows.sh: no SDL3 source (../shared/third_party/SDL3-*.tar.gz beside the project)" >&2
  exit 1
fi

WORK=$ROOT/build-windows
DEPS=$WORK/deps
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
export ZEPHYRO_WINDOWS_DEPS=$DEPS
JOBS=$(nproc)
mkdir -p "$DEPS"

# Builds one CMake project into the deps prefix unless the stamp says it is
# there already from the same source and options.
build_dep() {
  local name=$1 source_dir=$2 stamp=$3
  shift 3
  local file=$DEPS/$name.stamp
  if [ -f "$file" ] && [ "$(cat "$file")" = "$stamp" ]; then
    echo "build-windows.sh: reusing $name in $DEPS"
    return 0
  fi
  rm -f "$file"
  echo "build-windows.sh: building $name for $MINGW"
  rm -rf "$WORK/$name-build"
  cmake -S "$source_dir" -B "$WORK/$name-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" "$@" >"$WORK/$name-configure.log" 2>&1 ||
    { tail -n 40 "$WORK/$name-configure.log" >&2; exit 1; }
  cmake --build "$WORK/$name-build" -j"$JOBS" >"$WORK/$name-build.log" 2>&1 ||
    { tail -n 40 "$WORK/$name-build.log" >&2; exit 1; }
  cmake --install "$WORK/$name-build" >"$WORK/$name-install.log" 2>&1 ||
    { tail -n 40 "$WORK/$name-install.log" >&2; exit 1; }
  rm -rf "$WORK/$name-build"
  printf '%s\n' "$stamp" >"$file"
}

SDL_OPTIONS=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF
  -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_DOCS=OFF
  -DSDL_VIDEO=ON -DSDL_OPENGL=ON -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=ON
  -DSDL_AUDIO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DISKAUDIO=ON -DSDL_GPU=OFF -DSDL_RENDER=OFF -DSDL_CAMERA=OFF
  -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_VIRTUAL_JOYSTICK=ON
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_DIALOG=OFF -DSDL_TRAY=OFF
)
sdl_stamp="source $(sha256sum "$SOURCE" | cut -d' ' -f1) options ${SDL_OPTIONS[*]}"
if [ ! -f "$DEPS/SDL3.stamp" ] || [ "$(cat "$DEPS/SDL3.stamp")" != "$sdl_stamp" ]; then
  rm -rf "$WORK/SDL3-src"
  mkdir -p "$WORK/SDL3-src"
  tar -xzf "$SOURCE" -C "$WORK/SDL3-src" --strip-components=1
fi
build_dep SDL3 "$WORK/SDL3-src" "$sdl_stamp" "${SDL_OPTIONS[@]}"
rm -rf "$WORK/SDL3-src"

if [ "$TESTS" = ON ]; then
  if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
    echo "build-windows.sh: /usr/src/googletest is missing; run scripts/setup.sh (googletest)" >&2
    exit 1
  fi
  gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
  build_dep GTest /usr/src/googletest "googletest $gtest_version" -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON
fi

# stb and xxHash from the host's headers, the same files as the Linux
# build's: stb's image reader, image writer and Vorbis decoder compiled into
# a library as Debian's libstb holds them (one object each, so that a
# program takes only those it calls), xxHash inlined.
mkdir -p "$DEPS/include/stb" "$DEPS/lib/pkgconfig"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_vorbis.h "$DEPS/include/stb/"
cp /usr/include/xxhash.h "$DEPS/include/"
rm -f "$DEPS/lib/libstb.a"
for part in image:STB_IMAGE_IMPLEMENTATION image_write:STB_IMAGE_WRITE_IMPLEMENTATION vorbis:; do
  name=${part%%:*}
  define=${part#*:}
  { [ -z "$define" ] || printf '#define %s\n' "$define"; printf '#include <stb_%s.h>\n' "$name"; } >"$WORK/stb_$name.c"
  $MINGW-gcc-posix -O2 -I"$DEPS/include/stb" -c "$WORK/stb_$name.c" -o "$WORK/stb_$name.o"
  $MINGW-ar rcs "$DEPS/lib/libstb.a" "$WORK/stb_$name.o"
done
cat >"$DEPS/lib/pkgconfig/stb.pc" <<EOF
Name: stb
Description: stb image, image write and vorbis, built for Windows
Version: 0
Cflags: -I$DEPS/include/stb
Libs: -L$DEPS/lib -lstb
EOF
cat >"$DEPS/lib/pkgconfig/libxxhash.pc" <<EOF
Name: libxxhash
Description: xxHash, inlined
Version: 0
Cflags: -I$DEPS/include -DXXH_INLINE_ALL
Libs:
EOF

# The build runs the data generator, and the tests run, under wine, in a wine
# prefix of the build tree's own, made on first use; no Mono or Gecko (they
# would be downloaded), no debug chatter.
if ! command -v wine >/dev/null 2>&1; then
  echo "build-windows.sh: wine is missing; run scripts/setup.sh" >&2
  exit 1
fi
WINE_RUN=$WORK/wine-run
cat >"$WINE_RUN" <<EOF
#!/bin/sh
# Runs a Windows program of this build under wine (written by scripts/build-windows.sh).
# SDL3.dll is found in the deps, for the programs that are not beside it.
export WINEPREFIX="$WORK/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Mesa's on-disk shader cache is left out: loading another process's
# llvmpipe code under wine has ended in a page fault in no module.
export MESA_SHADER_CACHE_DISABLE=true
export WINEPATH="Z:$(printf '%s' "$DEPS/bin" | tr / '\\\\')"
# The wine server and wine's own services are started apart, their output
# nowhere: started by the program's wine they would hold its output open
# (ctest would wait for them) until they quit, seconds after the last program.
if wineserver -p10 </dev/null >/dev/null 2>&1; then
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi
exec wine "\$@"
EOF
chmod +x "$WINE_RUN"
if [ ! -f "$WORK/wineprefix/system.reg" ]; then
  echo "build-windows.sh: making the wine prefix $WORK/wineprefix"
  "$WINE_RUN" wineboot -i >"$WORK/wineboot.log" 2>&1 || { tail -n 20 "$WORK/wineboot.log" >&2; exit 1; }
  WINEPREFIX="$WORK/wineprefix" wineserver -w
fi

# pkg-config's answers are cached by CMake: configured afresh (the objects
# stay) so the deps above are always the ones used.
rm -f "$WORK/build/CMakeCache.txt"
# Same optimisation as the Linux build (its golden frames and traces must
# come out the same), no debug information, no benchmarks.
PKG_CONFIG_LIBDIR=$DEPS/lib/pkgconfig PKG_CONFIG_PATH= \
cmake -S . -B "$WORK/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DZEPHYRO_WERROR=ON -DZEPHYRO_BENCH=OFF -DZEPHYRO_TESTS="$TESTS" -DZEPHYRO_MUSIC=OFF -DZEPHYRO_MUSIC_FOLDER="$MUSIC" \
  -DCMAKE_PREFIX_PATH="$DEPS" -DGTest_DIR="$DEPS/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE_RUN"
cmake --build "$WORK/build" -j"$JOBS"
# SDL3.dll beside the game, so it starts from its own folder.
cp "$DEPS/bin/SDL3.dll" "$WORK/build/run/"
echo "build-windows.sh: built build-windows/build/run/zephyro.exe in $((SECONDS - started)) s"
