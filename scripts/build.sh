#!/usr/bin/env bash
# Configures and builds in build/: everything (game, data, tools, tests,
# benchmarks), or with --play only what playing and modding need (the game,
# its data and the demo, zephyro-tool), with the tests and benchmarks
# configured out so that their packages need not be installed (see
# scripts/setup.sh --play). play.sh and test.sh share this one build folder,
# so switching between them never rebuilds from scratch; after play.sh it
# holds no tests until test.sh (or this script without --play) runs.
#
#   scripts/build.sh [--play]
set -euo pipefail
cd "$(dirname "$0")/.."

# Named on every run: CMake would keep the last run's choice.
PARTS=(-DZEPHYRO_TESTS=ON -DZEPHYRO_BENCH=ON)
TARGETS=()
case "${1:-}" in
  "") ;;
  --play)
    PARTS=(-DZEPHYRO_TESTS=OFF -DZEPHYRO_BENCH=OFF)
    TARGETS=(--target zephyro zephyro-tool demo_replay)
    ;;
  -h|--help)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  *)
    echo "build.sh: unknown argument '$1' (see --help)" >&2
    exit 64
    ;;
esac

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHYRO_WERROR=ON "${PARTS[@]}"
# As many jobs as the machine has cores, two or fifteen.
cmake --build build -j"$(nproc)" "${TARGETS[@]}"
