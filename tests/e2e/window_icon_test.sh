#!/usr/bin/env bash
# The window carries the desktop icon: the window manager's _NET_WM_ICON
# holds the 64-pixel icon the build drew, pixel for pixel (ARGB, as X has it).
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

ICON=$(ls "$ZEPHYRO_RUN_DIR"/../icons/hicolor/64x64/apps/*.png 2>/dev/null | head -n 1)
[ -f "$ICON" ] || e2e_fail "no 64-pixel icon beside the run folder $ZEPHYRO_RUN_DIR"

e2e_start_game
e2e_wait_window

# "_NET_WM_ICON = 64, 64, ARGB, ..." as one number a line.
shown=$(xprop -id "$GAME_WINDOW" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n')
# %.0f: mawk's %d stops at 2^31 - 1.
expected=$( (echo 64; echo 64; convert "$ICON" -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }') )
[ "$(echo "$shown" | wc -l)" -gt 2 ] || e2e_fail "the window has no icon: $(xprop -id "$GAME_WINDOW" _NET_WM_ICON)"
[ "$(echo "$shown" | head -n 2 | tr '\n' ' ')" = "64 64 " ] ||
    e2e_fail "the window icon is not 64 x 64: $(echo "$shown" | head -n 2 | tr '\n' ' ')"
if [ "$shown" != "$expected" ]; then
    e2e_fail "the window icon differs from $ICON in $(diff <(echo "$shown") <(echo "$expected") | grep -c '^<') pixels"
fi
e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "the game ended with status $GAME_STATUS"
echo "PASS: the window icon is the 64-pixel desktop icon"
