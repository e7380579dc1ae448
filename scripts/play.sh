#!/usr/bin/env bash
# Installs what is needed, builds the game and its data, and starts it from
# the run folder build/run (which holds Data/, settings.ini and mods/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

# Without any display SDL would quietly fall back to an offscreen driver and
# the game would run, invisible, until killed.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): not starting an invisible game." >&2
  echo "The game is built in build/run; start it from a desktop session with: bash scripts/play.sh" >&2
  exit 1
fi

cd build/run
exec ./zephyro
