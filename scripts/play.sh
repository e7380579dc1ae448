#!/usr/bin/env bash
# Installs what playing and modding need, builds the game, its data and
# zephyro-tool (no tests: scripts/test.sh adds those), and starts the game
# from the run folder build/run (which holds Data/, settings.ini and mods/).
# Without a display it renders the demo replay headless into pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --play
bash scripts/build.sh --play

# Without any display SDL would quietly fall back to an offscreen driver and
# the game would run, invisible, until killed; the demo is shown instead.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # About one picture a second of play: 39 for the demo's 2400 frame steps
  # (the step that sets the level up presents no frame).
  every=60
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): rendering the demo replay headless instead."
  cd build/run
  mkdir -p captures
  # Only the pictures of an earlier demo go; anything else there stays.
  find captures -maxdepth 1 -name 'frame-*.png' -delete
  echo "Rendering Data/Demo.replay (2400 frame steps), one picture every $every, into build/run/captures/..."
  status=0
  ./zephyro --headless --replay Data/Demo.replay --capture captures --every "$every" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "The demo could not be rendered (status $status; the line above says why)." >&2
    exit "$status"
  fi
  echo "Done: $(find captures -maxdepth 1 -name 'frame-*.png' | wc -l) pictures in $PWD/captures/ (frame-NNNNNN.png, numbered by frame step)."
  echo "To play, run this again from a desktop session (DISPLAY or WAYLAND_DISPLAY set): bash scripts/play.sh"
  echo "To watch the demo there: cd build/run && ./zephyro --replay Data/Demo.replay"
  exit 0
fi

cd build/run
exec ./zephyro
