#!/usr/bin/env bash
# A game killed while saving leaves .settings.ini.<hex>.tmp or
# mods/.modconfig.ini.<hex>.tmp behind; the next start removes every such
# file of its own pattern, and nothing else.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
mkdir "$RUN_DIR/mods"
for hex in 0123456789abcdef 9f8e7d6c5b4a3210; do
    printf 'half' >"$RUN_DIR/.settings.ini.$hex.tmp"
    printf 'half' >"$RUN_DIR/mods/.modconfig.ini.$hex.tmp"
done
printf 'mine' >"$RUN_DIR/.settings.ini.backup.tmp"

e2e_start_game
e2e_wait_window 30
leftover=$(cd "$RUN_DIR" && ls -A . mods | grep -E '^\.(settings|modconfig)\.ini\.[0-9a-f]{16}\.tmp$' || true)
[ -z "$leftover" ] || e2e_fail "the start left the temporary files of killed saves: $leftover"
[ -f "$RUN_DIR/.settings.ini.backup.tmp" ] || e2e_fail "a file of another pattern was removed"
e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_log "passed"
