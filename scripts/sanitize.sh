#!/usr/bin/env bash
# Builds everything again in build-asan/ with AddressSanitizer and
# UndefinedBehaviorSanitizer (at -O1, to keep the tests quick) and runs every
# test there; any sanitizer report fails its test. The suppressions for the
# system's GL libraries are in tests/sanitizer/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DZEPHYRO_WERROR=ON -DZEPHYRO_SANITIZE=ON -DZEPHYRO_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
cd build-asan
ctest --output-on-failure -j"$(nproc)"
