#!/usr/bin/env bash
# The real game in a run folder with a mods tree: after Escape (or, while the
# game data is incomplete, after its error box) modconfig.ini lists the mods in
# configured order, then the new folder, each with its flag, and nothing else.
# An enabled mod asks to skip the start menu; settings.ini still says false.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

mods="$RUN_DIR/mods"
mkdir -p "$mods/ModB/Data/Title" "$mods/ModA" "$mods/ModC" "$mods/New" "$mods/Gone"
printf 'Name=Blue\nSkipStartMenu=1\n' >"$mods/ModB/mod.ini"
: >"$mods/ModA/mod.ini"
: >"$mods/ModC/mod.ini"
printf 'Name=New\n' >"$mods/New/mod.ini"
printf '[mods]\nModB=true\nGone=true\nModA=yes\n../outside=true\n[extra]\nModC=1\n' >"$mods/modconfig.ini"
printf '\n[Game]\nSkipStartMenu=false\n' >"$RUN_DIR/settings.ini"

e2e_start_game
# Escape on the game window; an error box (missing or broken data) is
# dismissed instead, after which the game ends by itself.
deadline=$((SECONDS + 60))
while kill -0 "$GAME_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the game did not end within 60 s"
    if e2e_find_window "$E2E_ERROR_BOX_TITLE" >/dev/null; then
        e2e_log "dismissing an error box"
        e2e_dismiss_error_box 5 || true
    elif GAME_WINDOW=$(e2e_find_window "$E2E_MAIN_WINDOW_TITLE"); then
        e2e_send_key Escape || true
    fi
    sleep 0.5
done
e2e_wait_exit
e2e_log "game ended with status $GAME_STATUS"

e2e_expect_file "$mods/modconfig.ini" $'\n[mods]\nModB=true\nModA=false\nModC=false\nNew=false\n'
grep -qx 'SkipStartMenu=false' "$RUN_DIR/settings.ini" || e2e_fail "settings.ini took over the mod's SkipStartMenu"
e2e_log "passed"
