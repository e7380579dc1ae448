#!/usr/bin/env bash
# --trace, --record and --capture on a full disk (a small tmpfs mounted in
# the run folder, so root only): the game says so on stderr, keeps nothing
# under the file's final name and ends with status 4, the trace's failure
# being found on the row that did not fit, not only when the file is closed.
# A trace whose first line does not fit is refused before the run (64).
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: mounting the small tmpfs needs root"
    exit 77
fi
e2e_use_xvfb "$@"
e2e_make_run_dir
FULL="$RUN_DIR/full"
mkdir "$FULL"
trap 'umount "$FULL" 2>/dev/null || true; e2e_cleanup' EXIT

# mount_full KB: a fresh tmpfs of KB kilobytes at full/.
mount_full()
{
    umount "$FULL" 2>/dev/null || true
    mount -t tmpfs -o "size=${1}k" zephyro-full "$FULL" || e2e_fail "cannot mount a tmpfs at $FULL"
}

expect_failed_output()
{
    local what=$1 name=$2
    e2e_wait_exit 120
    [ "$GAME_STATUS" -eq 4 ] || e2e_fail "exit status $GAME_STATUS after $what failed to write, expected 4"
    grep -q -- "$what .*cannot write" "$RUN_DIR/game.log" || e2e_fail "no message about $what on stderr"
    [ ! -e "$FULL/$name" ] || e2e_fail "full/$name was kept after a failed write"
    [ ! -e "$FULL/$name.part" ] || e2e_fail "full/$name.part was left behind"
}

e2e_log "--trace into 16 kB"
mount_full 16
e2e_start_game --headless --frames 1000 --trace full/trace.csv
expect_failed_output --trace trace.csv
[ "$(grep -c -- '--trace' "$RUN_DIR/game.log")" -eq 1 ] || e2e_fail "the trace's failure was not said once"

e2e_log "--record onto a disk that is full"
mount_full 16
dd if=/dev/zero of="$FULL/filler" bs=1k count=64 2>/dev/null || true
: >"$RUN_DIR/game.log"
e2e_start_game --headless --frames 300 --record full/mine.replay
expect_failed_output --record mine.replay

e2e_log "--trace onto a disk that is full is refused before the run"
: >"$RUN_DIR/game.log"
e2e_start_game --headless --frames 300 --trace full/trace.csv
e2e_wait_exit 60
[ "$GAME_STATUS" -eq 64 ] || e2e_fail "exit status $GAME_STATUS for a trace whose first line does not fit, expected 64"
grep -q -- '--trace full/trace.csv: cannot write full/trace.csv.part (No space left on device)' "$RUN_DIR/game.log" ||
    e2e_fail "no message about the trace that cannot be written"
[ ! -e "$FULL/trace.csv" ] && [ ! -e "$FULL/trace.csv.part" ] || e2e_fail "a trace file was left"

e2e_log "--capture into 16 kB"
mount_full 16
: >"$RUN_DIR/game.log"
e2e_start_game --headless --frames 300 --capture full/shots --every 100
e2e_wait_exit 120
[ "$GAME_STATUS" -eq 4 ] || e2e_fail "exit status $GAME_STATUS after --capture failed to write, expected 4"
grep -q -- '--capture: .*no more frames are saved' "$RUN_DIR/game.log" || e2e_fail "no message about --capture on stderr"

e2e_log "the same runs with room to write end with status 0"
umount "$FULL"
: >"$RUN_DIR/game.log"
e2e_start_game --headless --frames 300 --trace full/trace.csv --record full/mine.replay --capture full/shots --every 100
e2e_wait_exit 120
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS with room to write, expected 0"
[ "$(wc -l <"$FULL/trace.csv")" -eq 301 ] || e2e_fail "the trace lacks rows"
[ -f "$FULL/mine.replay" ] && [ -f "$FULL/shots/frame-000201.png" ] || e2e_fail "the recording or a capture is missing"
e2e_log "passed"
