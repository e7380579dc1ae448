#!/usr/bin/env bash
# When the game cannot show its error box it still prints the same message on
# stderr and ends with the same status as when the box shows. Two ways a
# player meets that: an X server with only its built-in fonts (a machine
# without the X core fonts, where SDL's box cannot draw its text), and no
# display at all.
source "$(dirname "$0")/lib.sh"
E2E_XVFB_OPTIONS='-fp built-ins'
e2e_use_xvfb "$@"
e2e_make_run_dir empty
mkdir "$RUN_DIR/mods"

# A data error: status 3, the message names the file, and the files are
# still written at exit. SDL2's box needs the core fonts, so none may open
# (e2e_wait_exit fails on one); SDL3's draws without them and must open, and
# is dismissed.
e2e_start_game
if "$ZEPHYRO_EXE" --version | grep -q 'with SDL 2\.'; then
    e2e_wait_exit 30
else
    e2e_dismiss_error_box 30 || e2e_fail "no error box on SDL3 without the core fonts"
    e2e_wait_exit 30
fi
[ "$GAME_STATUS" -eq 3 ] || e2e_fail "exit status $GAME_STATUS after a data error without a box, expected 3"
grep -Eq '^Data/.*\.(tmf|ani|lmf|mdf|png): ' "$RUN_DIR/game.log" || e2e_fail "the error on stderr does not name the data file"
grep -q '^; Determines the target FPS$' "$RUN_DIR/settings.ini" || e2e_fail "settings.ini was not rewritten at exit"
e2e_expect_mod_config

# SDL cannot start because there is no display: status 1, the message on
# stderr, and settings.ini neither read nor written.
rm -f "$RUN_DIR/game.log" "$RUN_DIR/settings.ini"
DISPLAY='' WAYLAND_DISPLAY='' e2e_start_game
e2e_wait_exit 30
[ "$GAME_STATUS" -eq 1 ] || e2e_fail "exit status $GAME_STATUS without a display, expected 1"
grep -q '^Failed to initialize SDL: ' "$RUN_DIR/game.log" || e2e_fail "no message on stderr when SDL cannot start"
[ ! -e "$RUN_DIR/settings.ini" ] || e2e_fail "settings.ini was written although SDL never started"
e2e_log "passed"
