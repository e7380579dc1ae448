#!/usr/bin/env bash
# Builds the Windows game (scripts/build-windows.sh) and packs what a player
# unpacks and runs into build/dist/zephyro3d-VERSION-windows-x64.zip:
# zephyro.exe, SDL3.dll, Data/ with the demo, a README for players and the
# licences of what it ships. zephyro-tool is not in it: Debian has no Assimp
# for Windows to build it with.
#
#   scripts/package-windows.sh           builds, then packs
#   scripts/package-windows.sh --built   packs the build already in build-windows/build
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

BUILD=yes
case "${1:-}" in
  "") ;;
  --built) BUILD=no ;;
  --help|-h)
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 0 ;;
  *) echo "package-windows.sh: unexpected argument $1 (see --help)" >&2; exit 64 ;;
esac
if [ $# -gt 1 ]; then
  echo "package-windows.sh: unexpected argument $2 (see --help)" >&2
  exit 64
fi

if [ "$BUILD" = yes ]; then
  bash scripts/build-windows.sh
fi
VERSION=$(sed -n 's/.*GAME_VERSION = "\([^"]*\)".*/\1/p' app/options.h)
[ -n "$VERSION" ] || { echo "package-windows.sh: no GAME_VERSION in app/options.h" >&2; exit 1; }
NAME=zephyro3d-$VERSION-windows-x64
RUN=$ROOT/build-windows/build/run
DEPS=$ROOT/build-windows/deps
DIST=$ROOT/build/dist
STAGE=$DIST/$NAME
SDL_SOURCE=$(bash scripts/build-sdl3.sh --find-source)
[ -f "$RUN/zephyro.exe" ] && [ -f "$RUN/Data/Demo.replay" ] ||
  { echo "package-windows.sh: no Windows build in $RUN (run scripts/build-windows.sh)" >&2; exit 1; }

rm -rf "$STAGE" "$DIST/$NAME.zip" "$DIST/$NAME.zip.part"
mkdir -p "$STAGE/licences"
x86_64-w64-mingw32-strip -o "$STAGE/zephyro.exe" "$RUN/zephyro.exe"
x86_64-w64-mingw32-strip -o "$STAGE/SDL3.dll" "$DEPS/bin/SDL3.dll"
cp -r "$RUN/Data" "$STAGE/Data"
rm -f "$STAGE/Data/.generated"
# Text files for Notepad: Windows line ends.
sed 's/$/\r/' docs/windows-readme.txt >"$STAGE/README.txt"
licence() { sed 's/$/\r/' "$2" >"$STAGE/licences/$1.txt"; }
licence zephyro3d LICENSE
# SDL3.dll, and the HIDAPI code inside it (its BSD-style licence of the three
# it offers).
licence SDL3 "$DEPS/share/licenses/SDL3/LICENSE.txt"
tar -xOzf "$SDL_SOURCE" --wildcards '*/src/hidapi/LICENSE-bsd.txt' >"$DIST/hidapi.txt"
licence SDL3-hidapi "$DIST/hidapi.txt"
rm -f "$DIST/hidapi.txt"
# Linked into zephyro.exe: stb, xxHash, zlib, and the compiler's runtimes
# (libstdc++ and libgcc under the GCC Runtime Library Exception; the
# mingw-w64 C runtime and winpthreads, whose notices must come along).
licence stb /usr/share/doc/libstb-dev/copyright
licence xxHash /usr/share/doc/libxxhash-dev/copyright
licence zlib /usr/share/doc/libz-mingw-w64/copyright
licence mingw-w64-runtime-and-winpthreads /usr/share/doc/mingw-w64-x86-64-dev/copyright
licence gcc-runtime /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright

# The same bytes for the same build: fixed dates, sorted names, no extra
# attributes.
find "$STAGE" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
(cd "$DIST" && find "$NAME" -print | LC_ALL=C sort | TZ=UTC zip -q -X -D "$NAME.zip.part" -@)
mv "$DIST/$NAME.zip.part" "$DIST/$NAME.zip"
echo "package-windows.sh: wrote build/dist/$NAME.zip ($(du -h "$DIST/$NAME.zip" | cut -f1))"
