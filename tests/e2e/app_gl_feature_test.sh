#!/usr/bin/env bash
# On an OpenGL without what the drawing needs (Mesa told to be 1.4 and to
# leave buffer objects out of its extensions, as Windows' own GDI renderer
# has none), the game names the missing feature in an error box and on
# stderr, draws no frame and, once the box is dismissed, ends with status 2,
# still rewriting settings.ini and modconfig.ini. Headless there is no box,
# the rest is the same.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
mkdir "$RUN_DIR/mods"

export MESA_GL_VERSION_OVERRIDE=1.4 MESA_EXTENSION_OVERRIDE=-GL_ARB_vertex_buffer_object
MESSAGE="This computer's OpenGL 1.4 .* lacks buffer objects (OpenGL 1.5), which Zephyro 3D needs"

e2e_start_game
E2E_ERROR_BOX_TITLE='^Zephyro 3D OpenGL Error$' e2e_dismiss_error_box 30 ||
    e2e_fail "no error box for the missing OpenGL feature"
e2e_wait_exit 30
[ "$GAME_STATUS" -eq 2 ] || e2e_fail "exit status $GAME_STATUS without buffer objects, expected 2"
grep -q "Could not create the window or its OpenGL context: $MESSAGE" "$RUN_DIR/game.log" ||
    e2e_fail "stderr does not name the missing feature"
grep -q '^; Determines the target FPS$' "$RUN_DIR/settings.ini" || e2e_fail "settings.ini was not rewritten at exit"
e2e_expect_mod_config

e2e_log "headless"
rm -f "$RUN_DIR/mods/modconfig.ini"
: >"$RUN_DIR/game.log"
e2e_start_game --headless --frames 10 --capture shots
e2e_wait_exit 30
[ "$GAME_STATUS" -eq 2 ] || e2e_fail "exit status $GAME_STATUS headless without buffer objects, expected 2"
grep -q "$MESSAGE" "$RUN_DIR/game.log" || e2e_fail "stderr does not name the missing feature headless"
[ -z "$(ls -A "$RUN_DIR/shots" 2>/dev/null)" ] || e2e_fail "frames were drawn without buffer objects"
e2e_expect_mod_config
e2e_log "passed"
