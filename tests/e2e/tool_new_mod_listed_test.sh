#!/usr/bin/env bash
# What zephyro-tool new-mod says about mods/modconfig.ini is what the game
# does: the new mod is not listed until the game next quits, which adds it,
# disabled.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

: "${ZEPHYRO_TOOL:?ZEPHYRO_TOOL must name the zephyro-tool executable}"
cd "$RUN_DIR"
"$ZEPHYRO_TOOL" new-mod ListedMod >tool.log 2>&1 || e2e_fail "new-mod failed: $(cat tool.log)"
grep -q 'ListedMod=true under \[mods\] in mods/modconfig.ini (the game adds it there, as false, when it next quits' tool.log ||
    e2e_fail "new-mod no longer says when the game lists the mod: $(cat tool.log)"
if [ -f mods/modconfig.ini ] && grep -q '^ListedMod=' mods/modconfig.ini; then
    e2e_fail "new-mod itself listed the mod in mods/modconfig.ini"
fi

# A run that starts and quits at once, as the player's first run after it.
e2e_start_game --headless --frames 2
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "the game ended with status $GAME_STATUS"
grep -qx 'ListedMod=false' mods/modconfig.ini ||
    e2e_fail "the game did not add ListedMod=false at exit: $(cat mods/modconfig.ini 2>/dev/null)"
e2e_log "passed"
