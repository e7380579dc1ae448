#!/usr/bin/env bash
# "CONTINUE GAME" in the real game's window: from then on the title screen
# draws nothing and reads no button, so the window keeps the last menu
# picture (the README says so) until F2 brings the intro back.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

OUT_DIR="${ZEPHYRO_TEST_OUTPUT_DIR:-$RUN_DIR}"
mkdir -p "$OUT_DIR"

printf '[Game]\nSkipStartMenu=false\n\n[Window]\nFullScreen=false\nBorderless=false\nVSync=true\nWindowScale=2\nScreenWidth=320\nRefreshRate=60\n' \
    >"$RUN_DIR/settings.ini"
# The intro and the logo (420 frame steps), Down onto CONTINUE GAME, Return;
# then the keyboard takes over.
printf 'zephyro-replay 1\nstart title\n\nrepeat 419\nDown\n\nReturn\n\n' >"$RUN_DIR/continue.replay"

# capture NAME: saves the window as OUT_DIR/title_continue_NAME.png.
capture()
{
    import -window "$GAME_WINDOW" "$OUT_DIR/title_continue_$1.png" 2>/dev/null || e2e_fail "cannot capture the window for $1"
}
brightness() { convert "$OUT_DIR/title_continue_$1.png" -colorspace Gray -format '%[fx:mean]' info:; }
# Pixels that differ between two captures.
differing() { compare -metric AE "$OUT_DIR/title_continue_$1.png" "$OUT_DIR/title_continue_$2.png" null: 2>&1 || true; }

e2e_start_game --replay continue.replay
e2e_wait_window

# The intro is black and still; the logo and the menu are bright, and their
# background turns every frame, so two captures a second apart differ. Once
# the title idles they are bright and the same. Polled for up to 60 s, so
# that a slow (sanitizer, loaded) build gets there too.
still_scene()
{
    local mean
    mean=$(brightness after)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.12) }' && [ "$(differing before after)" = 0 ]
}
capture before
tries=0
while sleep 1; capture after; ! still_scene; do
    [ $tries -lt 60 ] || e2e_fail "the window never held a still menu picture"
    tries=$((tries + 1))
    cp "$OUT_DIR/title_continue_after.png" "$OUT_DIR/title_continue_before.png"
done
e2e_log "idle: the window holds the menu picture, mean brightness $(brightness after)"

# Keys but F2 and Escape change nothing.
for key in Up Down Return Left; do
    e2e_send_key "$key"
done
sleep 1
capture keys
[ "$(differing after keys)" = 0 ] || e2e_fail "a key changed the idle window"

e2e_send_key F2
sleep 0.5
capture intro
mean=$(brightness intro)
awk -v m="$mean" 'BEGIN { exit !(m < 0.08) }' || e2e_fail "F2 did not bring the (dark) intro back, mean brightness $mean"

e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_log "passed"
