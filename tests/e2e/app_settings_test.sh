#!/usr/bin/env bash
# The real game in an empty run folder: the first start writes settings.ini
# with the fresh-install values, Escape ends it with status 0 and the file is
# rewritten with its comments; a second start takes its window size from the
# file and rewrites it in canonical form.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

commented()
{
    printf '\n[Game]\n; If set to true, disables the start menu\nSkipStartMenu=%s\n\n[Window]\n' "$1"
    printf '; Determines if the window will be fullscreen or not\nFullScreen=false\n'
    printf '; Determines if the window will be borderless or not\nBorderless=false\n'
    printf '; Determines if VSync will be active or not\nVSync=%s\n' "$2"
    printf '; How big the window will be\nWindowScale=%s\n' "$3"
    printf '; How wide the base screen will be in pixels\nScreenWidth=%s\n' "$4"
    printf '; Determines the target FPS\nRefreshRate=60\n'
}

e2e_log "first start"
e2e_start_game
e2e_wait_window
e2e_expect_file "$RUN_DIR/settings.ini" $'\n[Game]\nSkipStartMenu=true\n\n[Window]\nFullScreen=false\nBorderless=false\nVSync=true\nWindowScale=2\nScreenWidth=320\nRefreshRate=60\n'
size=$(e2e_window_size)
[ "$size" = "640x480" ] || e2e_fail "fresh window is $size, expected 640x480"
e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_expect_file "$RUN_DIR/settings.ini" "$(commented true true 2 320)"$'\n'

e2e_log "second start with a hand-edited file"
# The space before "=" hides that key, which then takes its default.
printf '# mine\n[Window]\nWindowScale=3\nScreenWidth=400\nVSync =true\n' >"$RUN_DIR/settings.ini"
e2e_start_game
e2e_wait_window
size=$(e2e_window_size)
[ "$size" = "1200x720" ] || e2e_fail "window is $size, expected 1200x720 for WindowScale 3, ScreenWidth 400"
e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_expect_file "$RUN_DIR/settings.ini" "$(commented false false 3 400)"$'\n'

e2e_log "passed"
