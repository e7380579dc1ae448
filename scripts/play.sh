#!/usr/bin/env bash
# Installs what is needed, builds the game and its data, and starts it from
# the run folder build/run (which holds Data/, settings.ini and mods/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): not starting an invisible game." >&2
  echo "Start it from a desktop session, or under a virtual one: (cd build/run && xvfb-run -a ./zephyro)" >&2
  exit 1
fi

cd build/run
exec ./zephyro
