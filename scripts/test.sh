#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs
# every test (unit, in-process GL and end-to-end under Xvfb). Fails when any
# test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j2
