#!/usr/bin/env bash
# A display that cannot be used, with no video driver asked for: DISPLAY
# naming no server, or no DISPLAY at all. SDL then falls back to a driver
# without visible windows, and the game would run unseen at full speed for
# ever; instead it is the "SDL cannot start" path: a message on stderr (no
# box can show without a display), status 1, settings.ini neither read nor
# written. --headless still runs without a display.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
unset SDL_VIDEODRIVER SDL_VIDEO_DRIVER WAYLAND_DISPLAY

expect_sdl_failure()
{
    e2e_wait_exit 30
    [ "$GAME_STATUS" -eq 1 ] || e2e_fail "exit status $GAME_STATUS without a usable display, expected 1"
    # SDL2 falls back to its offscreen driver, which the game refuses; an SDL
    # that does not fall back fails to start by itself.
    grep -q '^Failed to initialize SDL: ' "$RUN_DIR/game.log" || e2e_fail "no message about the display on stderr"
    [ ! -e "$RUN_DIR/settings.ini" ] || e2e_fail "settings.ini was written although SDL could not start"
}

e2e_log "DISPLAY=:98, no such server"
DISPLAY=:98 e2e_start_game
expect_sdl_failure

e2e_log "DISPLAY unset"
: >"$RUN_DIR/game.log"
# As e2e_start_game, with DISPLAY removed from the game's environment.
(cd "$RUN_DIR" && exec env -u DISPLAY "$ZEPHYRO_EXE") >>"$RUN_DIR/game.log" 2>&1 &
GAME_PID=$!
expect_sdl_failure

e2e_log "--headless without DISPLAY runs"
: >"$RUN_DIR/game.log"
(cd "$RUN_DIR" && exec env -u DISPLAY "$ZEPHYRO_EXE" --headless --frames 30) >>"$RUN_DIR/game.log" 2>&1 &
GAME_PID=$!
e2e_wait_exit 60
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS for --headless without a display, expected 0"
e2e_log "passed"
