#!/usr/bin/env bash
# Mod paths on the real game. Every way out of the mods folder leads to a
# 3-byte Kivra.tmf, which stops the game with a data error if it is ever read:
# modconfig.ini keys with "..", an absolute path or a separator, a mod whose
# data folder links to a folder outside it, a file whose full path is past
# 255 bytes, and a mod folder whose name is too long for a key. The game must
# start and end normally, and modconfig.ini must keep only the usable keys.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
[ -d "$RUN_DIR/Data" ] || exit 77

mods="$RUN_DIR/mods"

# tripwire FOLDER: a mod folder whose Kivra.tmf cannot be loaded.
tripwire()
{
    mkdir -p "$1/Data/Characters"
    printf 'ZZZ' >"$1/Data/Characters/Kivra.tmf"
    : >"$1/mod.ini"
}

# run_game: Escape in the game's window, or OK on its error box, then the
# game must end by itself.
run_game()
{
    : >"$RUN_DIR/game.log"
    e2e_start_game
    local deadline=$((SECONDS + 60))
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || e2e_fail "the game did not end within 60 s"
        if e2e_find_window "$E2E_ERROR_BOX_TITLE" >/dev/null; then
            e2e_dismiss_error_box 5 || true
        elif GAME_WINDOW=$(e2e_find_window "$E2E_MAIN_WINDOW_TITLE"); then
            e2e_send_key Escape || true
        fi
        sleep 0.5
    done
    e2e_wait_exit 5
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$RUN_DIR/game.log"; then
        e2e_fail "sanitizer report"
    fi
}

# The tripwire works: enabled in an ordinary mod, it stops the game.
tripwire "$mods/Trip"
printf '\n[mods]\nTrip=true\n' >"$mods/modconfig.ini"
run_game
[ "$GAME_STATUS" -eq 3 ] || e2e_fail "the tripwire mod did not stop the game (status $GAME_STATUS)"
grep -q 'mods/Trip/Data/Characters/Kivra.tmf' "$RUN_DIR/game.log" || e2e_fail "the data error does not name the tripwire"

# Every way around the mods folder.
tripwire "$RUN_DIR/outside"
tripwire "$mods/Nest/Inner"
long=$(printf 'L%.0s' {1..100})
tripwire "$mods/$long"
mkdir -p "$mods/Links/Data"
: >"$mods/Links/mod.ini"
ln -s "$RUN_DIR/outside/Data/Characters" "$mods/Links/Data/Characters"
tripwire "$mods/Deep/Data/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})"
: >"$mods/Deep/mod.ini"
printf '\n[mods]\nTrip=false\n../outside=true\n%s=true\nNest/Inner=true\n%s=true\nLinks=true\nDeep=true\n' \
    "$RUN_DIR/outside" "$long" >"$mods/modconfig.ini"
run_game
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "the game ended with status $GAME_STATUS: a file outside the mods folder was read"
e2e_expect_file "$mods/modconfig.ini" $'\n[mods]\nTrip=false\nLinks=true\nDeep=true\n'
e2e_log "passed"
