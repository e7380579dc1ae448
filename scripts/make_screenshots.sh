#!/usr/bin/env bash
# Renders the README's pictures into docs/ from the demo replay: the built
# game plays Data/Demo.replay headless in a scratch folder (default settings:
# a 640 x 480 window, no mods) and a few of its frames are kept. Look at the
# pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/scratch_run.sh

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "Usage: bash scripts/make_screenshots.sh"
  echo "Builds the game, plays the demo replay headless and writes the README's"
  echo "pictures (title, menu, level, spring, jump, free-fly) into docs/."
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "make_screenshots.sh: unexpected argument $1 (see --help)" >&2
  exit 64
fi

ROOT=$PWD
# Picture name and the demo's frame step it shows. Captures are named by frame
# step; the step that sets the level up (604) presents nothing, so the frames
# after it are every fifth presented frame one step later.
SHOTS=(
  "title 400"       # the logo has landed
  "menu 470"        # the main menu
  "level 701"       # running through the first row of rings
  "spring 831"      # thrown high by the spring
  "jump 971"        # rolled up in a jump, above its shadow
  "free-fly 1301"   # free-fly: the column of rings just placed
)
LAST_FRAME=1301
EVERY=5

build_game demo_replay
make_scratch_run zephyro_shots

echo "Playing the demo headless up to frame step $LAST_FRAME..."
(cd "$scratch" && "$ROOT/build/run/zephyro" --headless --replay Data/Demo.replay \
    --capture shots --every "$EVERY" --frames "$LAST_FRAME")

mkdir -p docs
for shot in "${SHOTS[@]}"; do
  read -r name frame <<<"$shot"
  source=$(printf '%s/shots/frame-%06d.png' "$scratch" "$frame")
  if [ ! -f "$source" ]; then
    echo "make_screenshots.sh: frame step $frame was not captured; has the route changed?" >&2
    exit 1
  fi
  cp "$source" "docs/$name.png"
  echo "docs/$name.png (frame step $frame, $(stat -c %s "docs/$name.png") bytes)"
done
echo "Look at every picture before committing them."
