#!/usr/bin/env bash
# A mod's texture that is a link to /proc/self/pagemap (which reads on for
# gigabytes but tells no size) or a sparse 2 GB file: the game refuses it
# after at most 513 MiB, the most any data file can hold, as a data error
# naming the file (error box, status 3), instead of reading it whole.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
[ -d "$RUN_DIR/Data" ] || e2e_fail "the generated data is missing from $ZEPHYRO_RUN_DIR"

texture="$RUN_DIR/mods/Big/Data/Levels/TestZone/Lev01.png"
mkdir -p "$(dirname "$texture")"
: >"$RUN_DIR/mods/Big/mod.ini"
printf '[mods]\nBig=true\n' >"$RUN_DIR/mods/modconfig.ini"

for kind in pagemap sparse; do
    e2e_log "Lev01.png: $kind"
    rm -f "$texture"
    if [ "$kind" = pagemap ]; then
        ln -s /proc/self/pagemap "$texture"
    else
        truncate -s 2G "$texture"
    fi
    : >"$RUN_DIR/game.log"
    e2e_start_game
    e2e_dismiss_error_box 60 || e2e_fail "no error box for the oversized texture"
    e2e_wait_exit
    [ "$GAME_STATUS" -eq 3 ] || e2e_fail "exit status $GAME_STATUS after an oversized texture, expected 3"
    grep -q 'Lev01.png is larger than 513 MiB' "$RUN_DIR/game.log" || e2e_fail "the data error does not name the texture"
done
e2e_log "passed"
