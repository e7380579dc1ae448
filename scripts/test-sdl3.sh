#!/usr/bin/env bash
# The test command's second leg: everything built again against SDL3 in
# build-sdl3/build, with SDL3 itself built from its source release by
# scripts/build-sdl3.sh (kept between runs), then every test run there: unit,
# in-process OpenGL and end-to-end under Xvfb. build/ uses the system's SDL,
# SDL2 on Debian 12. Skipped, on one line, when build/ already uses SDL3 or
# when SDL3's source is not beside the project.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

if [ -f build/CMakeCache.txt ] && grep -q '^SDL3_DIR:PATH=/' build/CMakeCache.txt; then
  echo "SDL3 leg skipped: build/ already uses SDL3"
  exit 0
fi
source=$(bash scripts/build-sdl3.sh --find-source)
if [ -z "$source" ]; then
  echo "SDL3 leg skipped: no SDL3 source beside the project (../shared/third_party/SDL3-*.tar.gz)"
  exit 0
fi

bash scripts/build-sdl3.sh "$source"
prefix=$PWD/build-sdl3/sdl3-prefix

# No debug information and no benchmarks: this leg is about SDL, and the
# machines are small. Same optimisation as build/, so the golden frames and
# the replay trace compare alike.
cmake -S . -B build-sdl3/build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DZEPHYRO_WERROR=ON -DZEPHYRO_BENCH=OFF -DCMAKE_PREFIX_PATH="$prefix"
if ! grep -q "^SDL3_DIR:PATH=$prefix/" build-sdl3/build/CMakeCache.txt; then
  echo "SDL3 leg: build-sdl3/build did not pick up the SDL3 in $prefix" >&2
  exit 1
fi
cmake --build build-sdl3/build -j"$(nproc)"
(cd build-sdl3/build && ctest --output-on-failure -j"$(nproc)")
echo "SDL3 leg: passed in $((SECONDS - started)) s"
