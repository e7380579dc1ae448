#!/usr/bin/env bash
# F4 twice on an X server without a window manager (Xvfb): the window goes
# full screen and back to 640 x 480, and the picture follows it. Before, SDL
# kept the screen's size as the window's, so the viewport stayed 1920 x 1080
# and the window showed the lower-left corner of that picture. The frame
# captured after the two presses is the one a run without them captures.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
[ -d "$RUN_DIR/Data" ] || e2e_fail "the generated data is missing from $ZEPHYRO_RUN_DIR"

# 190 frame steps of the game holding nothing; the F4 run presses F4 at the
# 10th and the 70th.
printf 'zephyro-replay 1\nstart game\n\nrepeat 8\nF4\n\nrepeat 58\nF4\n\nrepeat 120\n' >"$RUN_DIR/f4.replay"
printf 'zephyro-replay 1\nstart game\n\nrepeat 189\n' >"$RUN_DIR/plain.replay"

for run in f4 plain; do
    e2e_log "$run"
    e2e_start_game --replay "$run.replay" --frames 190 --capture "$run" --every 150
    e2e_wait_exit 60
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS for the $run run, expected 0"
done
f4_frame=$(ls "$RUN_DIR/f4"/*.png 2>/dev/null | head -n 1)
plain_frame=$(ls "$RUN_DIR/plain"/*.png 2>/dev/null | head -n 1)
[ -n "$f4_frame" ] && [ -n "$plain_frame" ] || e2e_fail "a run captured no frame"
[ "$(basename "$f4_frame")" = "$(basename "$plain_frame")" ] || e2e_fail "the runs captured different frames"
size=$(identify -format '%wx%h' "$f4_frame")
[ "$size" = "640x480" ] || e2e_fail "after F4 twice the picture is $size, expected the window's 640x480"
cmp -s "$f4_frame" "$plain_frame" || e2e_fail "after F4 twice the frame differs from the one without F4"
e2e_log "passed"
