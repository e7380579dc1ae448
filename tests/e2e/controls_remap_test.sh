#!/usr/bin/env bash
# controls.ini in the run folder moves Jump onto Space in the real game: Left
# Ctrl no longer jumps, Space does (the trace shows the player leave the
# ground). The file's unknown name is reported on stderr with its line, the
# game plays on, and the file is never written. The run's recording holds the
# buttons, so it replays to the same trace whatever the controls. Also
# --default-controls: the commented default file, without starting SDL's video.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
cd "$RUN_DIR"

# The default file: printed with status 0 and nothing else, even where SDL's
# video could not start.
status=0
SDL_VIDEODRIVER=no_such_driver DISPLAY= "$ZEPHYRO_EXE" --default-controls >default.ini 2>stderr.log || status=$?
[ "$status" -eq 0 ] || e2e_fail "--default-controls: status $status ($(cat stderr.log))"
[ ! -s stderr.log ] || e2e_fail "--default-controls wrote to stderr: $(cat stderr.log)"
grep -qx 'Jump=Left Ctrl, Pad:South' default.ini || e2e_fail "--default-controls has no default Jump line"
[ ! -e settings.ini ] || e2e_fail "--default-controls wrote settings.ini"
rm default.ini stderr.log

# A player's file, CR LF as a Windows editor saves it.
printf '# my keys\r\nJump=Space\r\nFreeFly=Shfit\r\n' >controls.ini
cp controls.ini controls.ini.orig

# airborne_since LINE: how many trace lines after LINE have the player off the
# ground (column 9).
airborne_since() { tail -n +"$(($1 + 1))" run.csv.part | awk -F, '$9 == 1' | wc -l; }
trace_lines() { wc -l <run.csv.part; }

e2e_start_game --trace run.csv --record run.replay
e2e_wait_window
# A fresh installation starts in the game; wait until the player has stood
# on the ground for a second.
deadline=$((SECONDS + 120))
while true; do
    [ $SECONDS -lt "$deadline" ] || e2e_fail "the player never stood still on the ground"
    lines=$(trace_lines 2>/dev/null || echo 0)
    if [ "$lines" -gt 90 ] && [ "$(tail -n 60 run.csv.part | awk -F, '$9 != 0' | wc -l)" -eq 0 ]; then
        break
    fi
    sleep 0.2
done

before=$(trace_lines)
e2e_send_key Control_L 0.3
sleep 1
[ "$(airborne_since "$before")" -eq 0 ] || e2e_fail "Left Ctrl still jumps with Jump=Space"

before=$(trace_lines)
e2e_send_key space 0.3
sleep 1
jumped=$(airborne_since "$before")
e2e_log "after Space: $jumped frame steps in the air"
[ "$jumped" -gt 0 ] || e2e_fail "Space does not jump with Jump=Space"

e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"

grep -qF 'controls.ini:3: FreeFly: unknown input "Shfit"; FreeFly keeps Left Shift, Pad:West' game.log ||
    e2e_fail "the unknown name on line 3 was not reported"
[ "$(grep -c 'controls.ini' game.log)" -eq 1 ] || e2e_fail "expected one message about controls.ini"
cmp -s controls.ini controls.ini.orig || e2e_fail "the game changed controls.ini"
grep -q 'LCtrl' run.replay || e2e_fail "the jump is not recorded as the Jump button (LCtrl)"

status=0
# Only the steps are compared: played back without drawing.
DISPLAY= "$ZEPHYRO_EXE" --headless --no-draw --replay run.replay --trace replayed.csv >>game.log 2>&1 || status=$?
[ "$status" -eq 0 ] || e2e_fail "the replay ended with status $status"
cmp run.csv replayed.csv || e2e_fail "the replayed trace differs: $(diff run.csv replayed.csv | head -5)"
e2e_log "passed"
