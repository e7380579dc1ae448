#!/usr/bin/env bash
# The data generator writes the same bytes on every run, and every file the
# game loads at start-up.
set -euo pipefail

make_data="$ZEPHYRO_RUN_DIR/../tools/make_data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$make_data" "$work/first/Data"
"$make_data" "$work/second/Data"
diff -r "$work/first/Data" "$work/second/Data"

for file in Levels/TestZone/Act1.lmf Levels/TestZone/Lev0{1,2,3,4,5,6}.png \
            Title/MText.png Title/Characters.mdf Title/Zones.mdf; do
  if [ ! -s "$work/first/Data/$file" ]; then
    echo "missing or empty: $file"
    exit 1
  fi
done
echo "data generator: deterministic"
