#!/usr/bin/env bash
# When the OpenGL library cannot be loaded the window cannot be made: the
# game says so on stderr, runs no frame, ends with status 2 and still rewrites
# settings.ini and modconfig.ini at exit. So too when settings.ini asks for a
# window below one pixel, which keeps the values as written.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
mkdir "$RUN_DIR/mods"

SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 e2e_start_game
e2e_wait_exit 30
[ "$GAME_STATUS" -eq 2 ] || e2e_fail "exit status $GAME_STATUS without a window, expected 2"
grep -q 'Could not create the window' "$RUN_DIR/game.log" || e2e_fail "no message about the window on stderr"
grep -q '^; Determines the target FPS$' "$RUN_DIR/settings.ini" || e2e_fail "settings.ini was not rewritten at exit"
e2e_expect_mod_config

for size in "0 320" "2 0" "-1 320"; do
    read -r scale width <<<"$size"
    e2e_log "WindowScale $scale, ScreenWidth $width"
    printf '[Window]\nWindowScale=%s\nScreenWidth=%s\n' "$scale" "$width" >"$RUN_DIR/settings.ini"
    : >"$RUN_DIR/game.log"
    e2e_start_game
    e2e_wait_exit 30
    [ "$GAME_STATUS" -eq 2 ] || e2e_fail "exit status $GAME_STATUS for a window below one pixel, expected 2"
    grep -q 'Could not create the window.*too small' "$RUN_DIR/game.log" || e2e_fail "no message about the window's size"
    grep -qx "WindowScale=$scale" "$RUN_DIR/settings.ini" && grep -qx "ScreenWidth=$width" "$RUN_DIR/settings.ini" ||
        e2e_fail "settings.ini did not keep the values as written"
done
e2e_log "passed"
