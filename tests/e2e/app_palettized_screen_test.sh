#!/usr/bin/env bash
# A screen of 256 palettized colours has no OpenGL visual, and SDL does not
# start its video on it: the player gets the SDL error box naming the cause;
# once dismissed the game ends with status 1 and leaves settings.ini as it
# was. The same with SDL2 and SDL3.
source "$(dirname "$0")/lib.sh"
E2E_SCREEN='640x480x8'
e2e_use_xvfb "$@"
e2e_make_run_dir
settings=$'[Window]\nWindowScale=3\n; the player\'s own note\n'
printf '%s' "$settings" >"$RUN_DIR/settings.ini"

e2e_start_game
e2e_dismiss_error_box 30 || e2e_fail "no error box on a palettized screen"
e2e_wait_exit
[ "$GAME_STATUS" -eq 1 ] || e2e_fail "exit status $GAME_STATUS on a palettized screen, expected 1"
grep -q '^Failed to initialize SDL: Palettized' "$RUN_DIR/game.log" || e2e_fail "stderr does not name the palettized screen"
e2e_expect_file "$RUN_DIR/settings.ini" "$settings"
e2e_log "passed"
