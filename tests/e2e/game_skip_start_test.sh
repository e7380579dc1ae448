#!/usr/bin/env bash
# A fresh installation skips the start menu: the first picture is the game,
# not the nearly black intro, and the arrows run the player, so the picture
# changes. Return pauses: the picture then stands still.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

OUT_DIR="${ZEPHYRO_TEST_OUTPUT_DIR:-$RUN_DIR}"
mkdir -p "$OUT_DIR"

# capture NAME: saves the window as OUT_DIR/game_start_NAME.png.
capture()
{
    import -window "$GAME_WINDOW" "$OUT_DIR/game_start_$1.png" 2>/dev/null || e2e_fail "cannot capture the window for $1"
}

brightness() { convert "$OUT_DIR/game_start_$1.png" -colorspace Gray -format '%[fx:mean]' info:; }

# Share of pixels that differ between two captures (compare exits with 1
# when they differ at all).
difference()
{
    { compare -metric AE -fuzz 8% "$OUT_DIR/game_start_$1.png" "$OUT_DIR/game_start_$2.png" null: 2>&1 || true; } |
        awk -v n=$((640 * 480)) '{ printf "%.4f", $1 / n }'
}

# is_above VALUE LIMIT: true when VALUE > LIMIT.
is_above() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v > l) }'; }

e2e_start_game
e2e_wait_window
# A slow (sanitizer, loaded) build may still be loading: wait for the first
# drawn frame rather than for a fixed time. The intro would stay near black.
for _ in $(seq 1 40); do
    sleep 0.5
    capture first
    mean=$(brightness first)
    is_above "$mean" 0.2 && break
done
e2e_log "first picture: mean brightness $mean"
is_above "$mean" 0.2 || e2e_fail "the first picture should be the game, mean brightness $mean"

# Return pressed while Up is still held: without the pause the player would
# keep running between the two captures.
xdotool windowfocus --sync "$GAME_WINDOW"
xdotool keydown Up
for _ in $(seq 1 20); do
    sleep 0.5
    capture running
    moved=$(difference first running)
    is_above "$moved" 0.05 && break
done
e2e_log "running: $moved of the picture changed"
is_above "$moved" 0.05 || e2e_fail "holding Up should run the player, only $moved changed"

xdotool keydown Return
sleep 0.2
xdotool keyup Return
sleep 0.3
capture paused
sleep 0.5
capture still
xdotool keyup Up
held=$(difference paused still)
e2e_log "paused: $held of the picture changed"
awk -v d="$held" 'BEGIN { exit !(d < 0.001) }' || e2e_fail "paused, the picture should stand still, $held changed"

e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_log "passed"
