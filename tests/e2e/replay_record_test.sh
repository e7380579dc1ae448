#!/usr/bin/env bash
# A run recorded through the real game under Xvfb, keys sent with xdotool
# (through the title screen into the game, running, a jump, F2 back to the
# title, Escape), then played back headless: the same trace byte for byte
# and the same captured pictures.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
printf '[Game]\nSkipStartMenu=false\n' >"$RUN_DIR/settings.ini"

# wait_frames N: waits until the run has taken N frame steps (its trace is
# written line by line), so a slow machine gets the keys at the same points.
wait_frames()
{
    local deadline=$((SECONDS + 120))
    while [ "$(($(wc -l <"$RUN_DIR/recorded.csv.part" 2>/dev/null || echo 0) - 1))" -lt "$1" ]; do
        [ $SECONDS -lt "$deadline" ] || e2e_fail "the run did not reach frame step $1"
        kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended before frame step $1"
        sleep 0.1
    done
}

e2e_start_game --record run.replay --trace recorded.csv --capture recorded --every 20
e2e_wait_window
# Arrows during the intro, then the menu once the logo has landed (240 frame
# steps of intro, 180 of logo flight).
e2e_send_key Up
e2e_send_key Down
wait_frames 440
e2e_send_key Down
e2e_send_key Up
e2e_send_key Return
wait_frames 480
e2e_send_key Return
wait_frames 510
e2e_send_key Return
wait_frames 540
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
# The pictures are compared pixel for pixel (compare prints how many differ):
# what the game promises is the same picture, not the same compressed bytes.
for picture in recorded/*.png; do
    differing=$(compare -metric AE "$picture" "replayed/${picture#recorded/}" null: 2>&1) ||
        e2e_fail "${picture#recorded/} differs between the recorded run and its replay ($differing pixels)"
done
e2e_log "passed: $frames frame steps and $pictures pictures identical"

# Played back without drawing: the same steps, so the same trace and the
# same recording again.
status=0
DISPLAY= "$ZEPHYRO_EXE" --headless --no-draw --replay run.replay --trace stepped.csv --record stepped.replay \
    >>game.log 2>&1 || status=$?
[ "$status" -eq 0 ] || e2e_fail "the replay without drawing ended with status $status"
cmp recorded.csv stepped.csv || e2e_fail "the trace without drawing differs: $(diff recorded.csv stepped.csv | head -5)"
cmp run.replay stepped.replay || e2e_fail "the recording without drawing differs: $(diff run.replay stepped.replay | head -5)"
e2e_log "passed: without drawing, the same trace and recording"
