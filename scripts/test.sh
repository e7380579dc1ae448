#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs
# every test (unit, in-process GL and end-to-end under Xvfb), then the same
# under the sanitizers, then the fuzz targets briefly. Fails when any test
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure -j2)

# Every test again under the sanitizers, then every seed and regression input
# through each fuzz target, so a reader that regresses fails the run. (Longer,
# mutating runs: scripts/fuzz.sh SECONDS; their findings become regression
# inputs.)
bash scripts/sanitize.sh
bash scripts/fuzz.sh replay
