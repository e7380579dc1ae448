#!/usr/bin/env bash
# Command lines the game cannot use: each ends with status 64 and one line on
# stderr naming the option or the file (and its line), and writes nothing:
# no settings.ini, no mods/modconfig.ini, no trace, recording or capture.
# --help and --version print and write nothing either; --force plays a
# replay of other data. Runs headless, without a display.
source "$(dirname "$0")/lib.sh"
e2e_make_run_dir
export DISPLAY= WAYLAND_DISPLAY=

cd "$RUN_DIR"
mkdir -p mods
printf 'zephyro-replay 1\n' >empty.replay
printf 'zephyro-replay 1\nUp\nrepeat 3\nUp Jump\n' >bad_word.replay
printf 'zephyro-replay 1\n\nrepeat many\n' >bad_repeat.replay
printf 'zephyro-replay 1\ndata 0000000000000000\nstart game\nUp\n' >other_data.replay
printf 'Left\n' >no_header.replay
printf 'zephyro-replay 7\n' >new_version.replay
mkdir folder.replay
mkfifo fifo.replay
touch in_the_way

# The files a run may write; none of them may appear.
outputs() { ls -A settings.ini mods/modconfig.ini out.csv out.csv.part rec.replay rec.replay.part shots 2>/dev/null || true; }

# refused "EXPECTED STDERR LINE" ARGS...
refused()
{
    local expected=$1 status=0 lines
    shift
    "$ZEPHYRO_EXE" "$@" >stdout.log 2>stderr.log || status=$?
    [ "$status" -eq 64 ] || e2e_fail "zephyro $*: status $status, expected 64 ($(cat stderr.log))"
    lines=$(wc -l <stderr.log)
    [ "$lines" -eq 1 ] || e2e_fail "zephyro $*: expected one line on stderr, got $lines: $(cat stderr.log)"
    [ "$(cat stderr.log)" = "$expected" ] || e2e_fail "zephyro $*: stderr
  got:      $(cat stderr.log)
  expected: $expected"
    [ ! -s stdout.log ] || e2e_fail "zephyro $*: printed on stdout: $(cat stdout.log)"
    [ -z "$(outputs)" ] || e2e_fail "zephyro $*: wrote $(outputs)"
}

refused "zephyro: unknown option --bogus (see --help)" --bogus
refused "zephyro: unexpected argument demo.replay (see --help)" demo.replay
refused "zephyro: --replay needs a value (see --help)" --trace out.csv --replay
refused "zephyro: --frames needs a whole number from 1 to 1000000000, not \"ten\" (see --help)" --frames ten
refused "zephyro: --every needs --capture (see --help)" --every 5
refused "zephyro: --headless needs --replay or --frames (see --help)" --headless --capture shots
refused "zephyro: --record given twice (see --help)" --record rec.replay --record rec.replay
refused "zephyro: --no-draw needs --headless (see --help)" --no-draw --frames 10 --trace out.csv
refused "zephyro: --no-draw cannot be used with --capture (see --help)" --headless --no-draw --frames 10 --capture shots
refused "zephyro: --replay missing.replay: cannot be opened" --replay missing.replay \
    --trace out.csv --record rec.replay
refused "zephyro: --replay folder.replay: is not a regular file" --replay folder.replay
# Never opened for reading, which would wait for a writer.
refused "zephyro: --replay fifo.replay: is not a regular file" --replay fifo.replay
refused "zephyro: no_header.replay: not a replay file (the first line must be \"zephyro-replay 1\")" \
    --replay no_header.replay --trace out.csv
refused "zephyro: new_version.replay:1: replay version \"7\" is not supported (only 1)" --replay new_version.replay
refused "zephyro: bad_word.replay:4: unknown word \"Jump\" (a frame line holds Left Right Up Down Return LCtrl LShift Z X F2 F4 Escape)" \
    --headless --replay bad_word.replay --capture shots
refused "zephyro: bad_repeat.replay:3: repeat needs one count from 1 to 100000000" --replay bad_repeat.replay
refused "zephyro: --trace no/such/folder/t.csv: cannot write no/such/folder/t.csv.part (No such file or directory)" \
    --trace no/such/folder/t.csv --record rec.replay
refused "zephyro: --capture in_the_way: cannot create the folder (Not a directory)" --capture in_the_way --trace out.csv
# Found only once the data is read: the game starts (headless) and stops
# before the first frame, still writing nothing.
digest=$("$ZEPHYRO_EXE" --headless --replay empty.replay --record digest.replay 2>&1 >/dev/null && sed -n 's/^data //p' digest.replay)
[ -n "$digest" ] || e2e_fail "a recording of no frames has no data line"
rm -f digest.replay settings.ini mods/modconfig.ini
refused "zephyro: other_data.replay: recorded with other data or mods (its data 0000000000000000, this game's $digest); play it anyway with --force" \
    --headless --replay other_data.replay --trace out.csv --record rec.replay --capture shots

for option in --help --version; do
    status=0
    "$ZEPHYRO_EXE" $option >stdout.log 2>stderr.log || status=$?
    [ "$status" -eq 0 ] || e2e_fail "$option: status $status"
    [ -s stdout.log ] && [ ! -s stderr.log ] || e2e_fail "$option: expected text on stdout only"
    [ -z "$(outputs)" ] || e2e_fail "$option wrote $(outputs)"
done
"$ZEPHYRO_EXE" --help | grep -q -- "--replay FILE" || e2e_fail "--help does not list --replay"
"$ZEPHYRO_EXE" --version | grep -Eq '^Zephyro 3D [0-9]+\.[0-9]+\.[0-9]+ \(built with SDL [0-9]+\.[0-9]+\.[0-9]+\)$' ||
    e2e_fail "unexpected --version: $("$ZEPHYRO_EXE" --version)"

# With --force the same replay plays, says so, and the run is a normal one.
status=0
"$ZEPHYRO_EXE" --headless --replay other_data.replay --force --trace out.csv 2>stderr.log || status=$?
[ "$status" -eq 0 ] || e2e_fail "--force: status $status ($(cat stderr.log))"
grep -q "played anyway (--force)" stderr.log || e2e_fail "--force does not say that it plays other data"
[ "$(wc -l <out.csv)" -eq 2 ] || e2e_fail "--force: expected the header and one frame step in the trace"
[ -f settings.ini ] || e2e_fail "--force: a normal run writes settings.ini"
e2e_log "passed"
