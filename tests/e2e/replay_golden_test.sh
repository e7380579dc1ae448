#!/usr/bin/env bash
# The golden 600-frame replay through the real executable: a hand-written
# replay file of the same input, played headless with --replay and written
# with --trace, gives the values of tests/data/replay_trace.txt digit for
# digit (both print floats with nine significant digits). Only the steps are
# compared, so the replay runs without drawing (--no-draw); the drawn run
# below must trace the same bytes.
source "$(dirname "$0")/lib.sh"
e2e_make_run_dir
SOURCE_DIR=${ZEPHYRO_SOURCE_DIR:?}

status=0
(cd "$RUN_DIR" && "$ZEPHYRO_EXE" --headless --no-draw --replay "$SOURCE_DIR/tests/data/golden_run.replay" \
    --trace trace.csv) >"$RUN_DIR/game.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || e2e_fail "the replay ended with status $status"
[ -f "$RUN_DIR/trace.csv" ] || e2e_fail "no trace was written"
[ ! -e "$RUN_DIR/trace.csv.part" ] || e2e_fail "the trace's temporary file was left behind"

read -r header <"$RUN_DIR/trace.csv"
[ "$header" = "frame,mode,x,y,z,speed,direction,velocityY,airborne,airMode,freeFly,clip,clipPos,cameraX,cameraY,cameraZ" ] ||
    e2e_fail "unexpected trace header: $header"
rows=$(($(wc -l <"$RUN_DIR/trace.csv") - 1))
# The set-up frame step, then the 600 frames; the headless run ends with the replay.
[ "$rows" -eq 601 ] || e2e_fail "expected 601 frame steps in the trace, got $rows"

# Golden line: "N pos X Y Z speed S dir D air A fly F anim a:b>CLIP:POS ... cam CX CY CZ yaw Y",
# compared with trace row N + 1.
report=$(awk -F'[ ,]+' '
    FNR == NR {
        if (FNR > 1) row[$1] = $0
        next
    }
    {
        sub(/^ +/, "")
        split($0, g, / +/)
        n = split(g[15], anim, /[:>]/)
        want = (g[1] + 1) ",1," g[3] "," g[4] "," g[5] "," g[7] "," g[9] ",_," g[11] ",_," g[13] "," anim[3] "," anim[4] "," g[25] "," g[26] "," g[27]
        split(row[g[1] + 1], t, ",")
        got = t[1] "," t[2] "," t[3] "," t[4] "," t[5] "," t[6] "," t[7] ",_," t[9] ",_," t[11] "," t[12] "," t[13] "," t[14] "," t[15] "," t[16]
        compared++
        if (want != got) { print "frame " g[1] ": golden " want; print "frame " g[1] ": traced " got; bad++ }
    }
    END { if (compared != 60) print "compared " compared " golden lines, expected 60"; exit (bad > 0 || compared != 60) }
' "$RUN_DIR/trace.csv" "$SOURCE_DIR/tests/data/replay_trace.txt") || e2e_fail "the trace differs from the golden trace:
$report"
e2e_log "passed: 60 golden lines match the trace of the real executable"

# Drawn, with --timing, which only reports: the same run traces the same
# bytes as without drawing, and the phases of the start-up reach stderr once
# the first frame is shown.
(cd "$RUN_DIR" && "$ZEPHYRO_EXE" --headless --replay "$SOURCE_DIR/tests/data/golden_run.replay" \
    --trace timed.csv --timing) >"$RUN_DIR/timed.log" 2>&1 || e2e_fail "the timed replay failed: $(cat "$RUN_DIR/timed.log")"
cmp -s "$RUN_DIR/trace.csv" "$RUN_DIR/timed.csv" || e2e_fail "drawing with --timing changed the trace"
for phase in "OpenGL context" "level and menu textures" "first frame presented"; do
    [ "$(grep -c "^timing: $phase " "$RUN_DIR/timed.log")" -eq 1 ] ||
        e2e_fail "--timing printed no single \"$phase\" line: $(cat "$RUN_DIR/timed.log")"
done
grep -q "^timing: resident .*KiB" "$RUN_DIR/timed.log" || e2e_fail "--timing printed no resident memory"
e2e_log "passed: --timing reports the start-up; drawn or not, the trace is the same"
