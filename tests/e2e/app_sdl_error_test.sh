#!/usr/bin/env bash
# SDL that cannot start (here: a video driver that does not exist) shows its
# error box; once dismissed the game ends with status 1 and has neither read
# nor written settings.ini.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

SDL_VIDEODRIVER=no-such-driver e2e_start_game
e2e_dismiss_error_box 30 || e2e_fail "no error box when SDL cannot start"
e2e_wait_exit
[ "$GAME_STATUS" -eq 1 ] || e2e_fail "exit status $GAME_STATUS when SDL cannot start, expected 1"
[ ! -e "$RUN_DIR/settings.ini" ] || e2e_fail "settings.ini was written although SDL never started"
e2e_log "passed"
