#!/usr/bin/env bash
# Records the shipped demo: plays tools/demo/route.replay through the built
# game, headless, with --record, so that tools/demo/Demo.replay carries the
# digest of the data it was played on. The build copies it into
# build/run/Data/. Run this after changing the route or anything that
# changes the generated data: the DemoReplay tests fail until it is re-run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/scratch_run.sh

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "Usage: bash scripts/record_demo.sh"
  echo "Builds the game and its data in build/, plays tools/demo/route.replay headless"
  echo "and records it, with the data's digest, into tools/demo/Demo.replay."
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "record_demo.sh: unexpected argument $1 (see --help)" >&2
  exit 64
fi

ROOT=$PWD
ROUTE=$ROOT/tools/demo/route.replay
DEMO=$ROOT/tools/demo/Demo.replay

build_game game_data
# Only the generated data, so the digest is that of the shipped data alone.
make_scratch_run zephyro_demo

echo "Playing $ROUTE headless (about 2400 frame steps; a minute or so)..."
(cd "$scratch" && "$ROOT/build/run/zephyro" --headless --replay "$ROUTE" --record demo.replay)

cp "$scratch/demo.replay" "$DEMO.part"
mv "$DEMO.part" "$DEMO"
echo "Recorded $DEMO ($(grep '^data ' "$DEMO"))."
echo "Rebuild (bash scripts/build.sh) to copy it into build/run/Data/Demo.replay."
