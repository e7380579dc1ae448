#!/usr/bin/env bash
# A headless run needs no more memory than the same run in a window: without
# a window nothing else makes the driver draw what it was given, and an
# unfinished frame queued behind the last one grows the process by hundreds
# of megabytes a minute. 3,000 frame steps in the level each way, with two
# rasteriser threads (the count at which the queue grew fastest, and what a
# two-core machine has anyway); the peak resident memory of the headless run
# may be at most 1.25 times the windowed one's.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

# The level draws more than the title; no pacing to wait for in the window.
printf '[Game]\nSkipStartMenu=true\n[Window]\nVSync=false\nRefreshRate=1000\n' >"$RUN_DIR/settings.ini"

# peak_kb LOG ARGS...: runs the game and prints its peak resident set in KB.
peak_kb()
{
    local log=$1 status=0
    shift
    (cd "$RUN_DIR" && /usr/bin/time -f 'peak %M' -o "$RUN_DIR/$log.time" "$ZEPHYRO_EXE" "$@") \
        >"$RUN_DIR/$log.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || e2e_fail "$* ended with status $status: $(cat "$RUN_DIR/$log.log")"
    sed -n 's/^peak \([0-9]*\)$/\1/p' "$RUN_DIR/$log.time"
}

export LP_NUM_THREADS=2
windowed=$(peak_kb windowed --frames 3000)
headless=$(peak_kb headless --headless --frames 3000)
[ -n "$windowed" ] && [ -n "$headless" ] || e2e_fail "no peak memory was measured"
[ $((headless * 4)) -le $((windowed * 5)) ] ||
    e2e_fail "the headless run peaked at $headless KB, more than 1.25 x the windowed run's $windowed KB"
e2e_log "passed: peak $headless KB headless, $windowed KB in a window"
