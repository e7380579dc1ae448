#!/usr/bin/env bash
# The real game in a run folder without Data/: the first data file it cannot
# use shows an error box; once the box is dismissed the game ends with status
# 3 without running a frame, and still writes settings.ini and
# modconfig.ini. The message says to start the game where Data/ is.
source "$(dirname "$0")/lib.sh"

e2e_use_xvfb "$@"
e2e_make_run_dir empty
mkdir "$RUN_DIR/mods"

e2e_start_game
e2e_dismiss_error_box 30 || e2e_fail "no error box for the missing data"
e2e_wait_exit
[ "$GAME_STATUS" -eq 3 ] || e2e_fail "exit status $GAME_STATUS after a data error, expected 3"
grep -Eq '\.(tmf|ani|lmf|mdf|png)' "$RUN_DIR/game.log" || e2e_fail "the error on stderr does not name the data file"
grep -q 'there is no Data folder here: start the game from the folder that holds Data/' "$RUN_DIR/game.log" ||
    e2e_fail "the error does not say where to start the game"
grep -q '^; Determines the target FPS$' "$RUN_DIR/settings.ini" || e2e_fail "settings.ini was not rewritten at exit"
e2e_expect_mod_config
e2e_log "passed"
