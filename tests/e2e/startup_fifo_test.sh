#!/usr/bin/env bash
# A FIFO (named pipe) where the game reads settings.ini, controls.ini,
# mods/modconfig.ini or a mod's mod.ini must not block the start-up: each
# reads as unreadable, so the defaults are used, the window opens, Escape
# ends the game with status 0, and no FIFO is written over or replaced.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

expect_fifo()
{
    [ -p "$1" ] || e2e_fail "$1 is no longer the FIFO it was"
}

run_to_escape()
{
    local size
    e2e_start_game
    e2e_wait_window 30
    # The settings' defaults: WindowScale 2 of a 320 x 240 screen.
    size=$(e2e_window_size)
    [ "$size" = "640x480" ] || e2e_fail "the window is $size, expected the default 640x480"
    e2e_send_key Escape
    e2e_wait_exit
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
}

e2e_log "settings.ini, controls.ini and mods/modconfig.ini are FIFOs"
mkdir -p "$RUN_DIR/mods/Good"
: >"$RUN_DIR/mods/Good/mod.ini"
mkfifo "$RUN_DIR/settings.ini" "$RUN_DIR/controls.ini" "$RUN_DIR/mods/modconfig.ini"
run_to_escape
grep -q 'controls.ini: is not a regular file; the default controls are used' "$RUN_DIR/game.log" ||
    e2e_fail "no line about the controls.ini that is not a regular file"
expect_fifo "$RUN_DIR/settings.ini"
expect_fifo "$RUN_DIR/controls.ini"
expect_fifo "$RUN_DIR/mods/modconfig.ini"
ls -a "$RUN_DIR" "$RUN_DIR/mods" | grep -q '\.tmp$' && e2e_fail "a temporary file was left behind"

e2e_log "a mod's mod.ini is a FIFO"
rm "$RUN_DIR/settings.ini" "$RUN_DIR/controls.ini" "$RUN_DIR/mods/modconfig.ini"
mkdir -p "$RUN_DIR/mods/Piped"
mkfifo "$RUN_DIR/mods/Piped/mod.ini"
run_to_escape
# Only the mod with a readable manifest is a mod.
e2e_expect_file "$RUN_DIR/mods/modconfig.ini" $'\n[mods]\nGood=false\n'
expect_fifo "$RUN_DIR/mods/Piped/mod.ini"
e2e_log "passed"
