#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs
# every test (unit, in-process GL and end-to-end under Xvfb), builds and
# checks the Debian package (scripts/package.sh), then the same tests
# against SDL3, then the Windows build under wine, then under the
# sanitizers, then the fuzz targets briefly.
# Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")
# The Debian package, built from a copy of the tree and checked by lintian,
# desktop-file-validate and appstreamcli (installing it in a fresh root is
# scripts/fresh-check.sh --package).
bash scripts/package.sh

# The same tests against SDL3 when build/ runs on SDL2 (Debian 12), with SDL3
# built from its source release; skipped when that source is not at hand.
bash scripts/test-sdl3.sh

# The game, its data and its tests cross-built for Windows and run under wine
# (unit, OpenGL and golden tests; the demo's trace and captures against this
# build's; the players' zip); skipped when SDL3's source is not at hand.
bash scripts/test-windows.sh

# Every test again under the sanitizers, then every seed and regression input
# through each fuzz target, so a reader that regresses fails the run. (Longer,
# mutating runs: scripts/fuzz.sh SECONDS; their findings become regression
# inputs.)
bash scripts/sanitize.sh
bash scripts/fuzz.sh replay
