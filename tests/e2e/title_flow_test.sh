#!/usr/bin/env bash
# The real game from its title screen: intro and logo, the main menu, the
# character and zone lists into the game, F2 back to the intro, Escape out
# with status 0. Each step is checked on a capture of the window: the lists
# and the intro are nearly black, the menu scene and the game are not.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

OUT_DIR="${ZEPHYRO_TEST_OUTPUT_DIR:-$RUN_DIR}"
mkdir -p "$OUT_DIR"

printf '[Game]\nSkipStartMenu=false\n\n[Window]\nFullScreen=false\nBorderless=false\nVSync=true\nWindowScale=2\nScreenWidth=320\nRefreshRate=60\n' \
    >"$RUN_DIR/settings.ini"

# capture NAME: saves the window as OUT_DIR/title_flow_NAME.png and prints its
# mean brightness from 0 to 1.
capture()
{
    local file="$OUT_DIR/title_flow_$1.png"
    import -window "$GAME_WINDOW" "$file" 2>/dev/null || e2e_fail "cannot capture the window for $1"
    convert "$file" -colorspace Gray -format '%[fx:mean]' info:
}

# expect_dark NAME / expect_scene NAME: polls the window for up to 20 s, so a
# slow (sanitizer, loaded) build that runs below 60 frames a second still
# reaches the step; a step that never comes fails.
expect_brightness()
{
    local name=$1 test=$2 what=$3 mean tries=0
    while mean=$(capture "$name"); ! awk -v m="$mean" "BEGIN { exit !($test) }"; do
        [ $tries -lt 40 ] || e2e_fail "$name should $what, mean brightness $mean"
        tries=$((tries + 1))
        sleep 0.5
    done
    e2e_log "$name: mean brightness $mean"
}
expect_dark() { expect_brightness "$1" "m < 0.08" "be nearly black"; }
expect_scene() { expect_brightness "$1" "m > 0.12" "show a scene"; }

e2e_start_game
e2e_wait_window

# Intro 240 frames and logo 180 at 60 frames a second: 7 s, with room to spare.
sleep 1.5
expect_dark intro
sleep 7
expect_scene menu

# The logo flight is as bright as the menu and ignores Return; on a slow build
# it may still be running, so Return is pressed again until the (dark)
# character list shows, waiting long enough each time that one press that
# did land is never followed by a second.
e2e_log "NEW GAME"
for _ in $(seq 1 10); do
    e2e_send_key Return
    for _ in $(seq 1 6); do
        sleep 0.5
        mean=$(capture characters)
        awk -v m="$mean" 'BEGIN { exit !(m < 0.08) }' && break 2
    done
done
expect_dark characters

e2e_log "first character"
e2e_send_key Return
sleep 0.5
expect_dark zones

e2e_log "first zone"
e2e_send_key Return
sleep 1
expect_scene game

e2e_log "F2 back to the title"
e2e_send_key F2
sleep 0.5
expect_dark intro_again

e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_log "passed"
