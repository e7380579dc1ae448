#!/usr/bin/env bash
# A mod pack can carry links at settings.ini and mods/modconfig.ini. The
# game writes through a link only when the file it finally names lies inside
# the run folder; a link leading out of it (to a shell start-up file, say)
# leaves that file as it was, and stderr says why in one line per file.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

OUTSIDE=$(mktemp -d "${TMPDIR:-/tmp}/zephyro_e2e_outside.XXXXXX")
trap 'rm -rf "$OUTSIDE"; e2e_cleanup' EXIT
printf 'echo hello\n' >"$OUTSIDE/profile"
printf 'keep me\n' >"$OUTSIDE/other"

run_to_escape()
{
    e2e_start_game
    e2e_wait_window 30
    e2e_send_key Escape
    e2e_wait_exit
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
}

e2e_log "links that lead out of the run folder"
mkdir -p "$RUN_DIR/mods/\$(touch PWNED)"
: >"$RUN_DIR/mods/\$(touch PWNED)/mod.ini"
ln -s "$OUTSIDE/profile" "$RUN_DIR/settings.ini"
# Out through a linked folder and "..", which a plain look at the name misses.
ln -s "$OUTSIDE" "$RUN_DIR/mods/shared"
ln -s "shared/../$(basename "$OUTSIDE")/other" "$RUN_DIR/mods/modconfig.ini"
run_to_escape
[ "$(cat "$OUTSIDE/profile")" = "echo hello" ] || e2e_fail "the file settings.ini links to outside the run folder was written"
[ "$(cat "$OUTSIDE/other")" = "keep me" ] || e2e_fail "the file modconfig.ini links to outside the run folder was written"
[ -L "$RUN_DIR/settings.ini" ] && [ -L "$RUN_DIR/mods/modconfig.ini" ] || e2e_fail "a link was replaced"
[ "$(ls -A "$OUTSIDE" | tr '\n' ' ')" = "other profile " ] || e2e_fail "files were left outside the run folder: $(ls -A "$OUTSIDE")"
[ "$(grep -c 'settings.ini: not written, as it leads to .*, outside the run folder' "$RUN_DIR/game.log")" -eq 1 ] ||
    e2e_fail "not one line about settings.ini"
[ "$(grep -c 'modconfig.ini: not written, as it leads to .*, outside the run folder' "$RUN_DIR/game.log")" -eq 1 ] ||
    e2e_fail "not one line about modconfig.ini"

e2e_log "links that stay inside the run folder are written through"
rm "$RUN_DIR/settings.ini" "$RUN_DIR/mods/modconfig.ini" "$RUN_DIR/mods/shared"
mkdir "$RUN_DIR/mine"
ln -s mine/settings.ini "$RUN_DIR/settings.ini"
ln -s ../mine/../mine/modconfig.ini "$RUN_DIR/mods/modconfig.ini"
: >"$RUN_DIR/game.log"
run_to_escape
grep -q '^; Determines the target FPS$' "$RUN_DIR/mine/settings.ini" || e2e_fail "settings.ini was not written through its link"
e2e_expect_file "$RUN_DIR/mine/modconfig.ini" $'\n[mods]\n$(touch PWNED)=false\n'
grep -q 'not written' "$RUN_DIR/game.log" && e2e_fail "a link inside the run folder was refused"
e2e_log "passed"
