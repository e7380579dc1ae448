#!/usr/bin/env bash
# make_icons draws the desktop icon at every size it names: square PNGs of
# that size, clear in the corners (the rounded square) and solid in the
# middle, the same bytes on every run, none of them in Data/.
set -euo pipefail

: "${ZEPHYRO_RUN_DIR:?ZEPHYRO_RUN_DIR must name the build run folder}"
MAKE_ICONS="$ZEPHYRO_RUN_DIR/../tools/make_icons"
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zephyro_icons.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$MAKE_ICONS" --help | grep -q "^usage: make_icons" || fail "make_icons --help"
status=0
"$MAKE_ICONS" "$SCRATCH/one" 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "a missing NAME gave status $status, not 2"

"$MAKE_ICONS" "$SCRATCH/one" test-icon >/dev/null || fail "make_icons"
"$MAKE_ICONS" "$SCRATCH/two" test-icon >/dev/null || fail "make_icons, again"
diff -r "$SCRATCH/one" "$SCRATCH/two" || fail "two runs wrote different icons"

sizes=0
for icon in "$SCRATCH"/one/hicolor/*/apps/test-icon.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    side=${folder%x*}
    [ "$(identify -format '%wx%h' "$icon")" = "$folder" ] || fail "$folder: the icon is $(identify -format '%wx%h' "$icon")"
    middle=$((side / 2))
    corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)
    centre=$(convert "$icon" -format "%[fx:p{$middle,$middle}.a]" info:)
    [ "$corner" = 0 ] || fail "$folder: the corner is not clear (alpha $corner)"
    [ "$centre" = 1 ] || fail "$folder: the middle is not solid (alpha $centre)"
    sizes=$((sizes + 1))
done
[ $sizes -ge 8 ] || fail "only $sizes sizes: $(ls "$SCRATCH/one/hicolor")"
for size in 16x16 32x32 48x48 256x256; do
    [ -f "$SCRATCH/one/hicolor/$size/apps/test-icon.png" ] || fail "no $size icon"
done
[ -z "$(find "$ZEPHYRO_RUN_DIR/Data" -iname '*icon*' -o -iname '*zephyro3d*')" ] || fail "an icon is in Data/"
echo "PASS: $sizes sizes, square, clear corners, solid middles, the same bytes twice"
