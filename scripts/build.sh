#!/usr/bin/env bash
# Configures and builds everything (game, data, tools, tests) in build/.
# play.sh and test.sh share this one configuration, so switching between
# them never rebuilds from scratch.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEPHYRO_WERROR=ON
# As many jobs as the machine has cores, two or fifteen.
cmake --build build -j"$(nproc)"
