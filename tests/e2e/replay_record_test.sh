#!/usr/bin/env bash
# A run recorded through the real game under Xvfb, keys sent with xdotool
# (through the title screen into the game, running, a jump, F2 back to the
# title, Escape), then played back headless: the same trace byte for byte
# and the same captured pictures.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
printf '[Game]\nSkipStartMenu=false\n' >"$RUN_DIR/settings.ini"

e2e_start_game --record run.replay --trace recorded.csv --capture recorded --every 20
e2e_wait_window
# Arrows during the intro, then the menu once the logo has landed (four
# seconds of intro, three of logo flight at 60 frames a second).
e2e_send_key Up
e2e_send_key Down
sleep 8
e2e_send_key Down
e2e_send_key Up
e2e_send_key Return
sleep 0.5
e2e_send_key Return
sleep 0.5
e2e_send_key Return
sleep 0.5
xdotool keydown Up
sleep 1
e2e_send_key Control_L
sleep 0.6
xdotool keydown Left
sleep 0.5
xdotool keyup Left Up
e2e_send_key z 0.5
e2e_send_key F2
sleep 0.5
e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "the recorded run ended with status $GAME_STATUS"

cd "$RUN_DIR"
[ -f run.replay ] && [ -f recorded.csv ] || e2e_fail "the recording or its trace was not written"
grep -q '^start title$' run.replay || e2e_fail "the recording does not start on the title screen"
grep -q 'Escape' run.replay || e2e_fail "the Escape that ended the run was not recorded"
grep -q 'F2' run.replay || e2e_fail "the F2 was not recorded"
grep -q ',1,' recorded.csv || e2e_fail "the recorded run never reached the game"
frames=$(($(wc -l <recorded.csv) - 1))
pictures=$(ls recorded | wc -l)
e2e_log "recorded $frames frame steps, $pictures pictures"
[ "$pictures" -gt 10 ] || e2e_fail "only $pictures pictures were captured"

status=0
DISPLAY= "$ZEPHYRO_EXE" --headless --replay run.replay --trace replayed.csv --capture replayed --every 20 \
    >>game.log 2>&1 || status=$?
[ "$status" -eq 0 ] || e2e_fail "the replay ended with status $status"
cmp recorded.csv replayed.csv || e2e_fail "the replayed trace differs: $(diff recorded.csv replayed.csv | head -5)"
diff <(ls recorded) <(ls replayed) || e2e_fail "the replay captured other frames"
for picture in recorded/*.png; do
    cmp -s "$picture" "replayed/${picture#recorded/}" ||
        e2e_fail "${picture#recorded/} differs between the recorded run and its replay"
done
e2e_log "passed: $frames frame steps and $pictures pictures identical"
