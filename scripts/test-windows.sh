#!/usr/bin/env bash
# The test command's Windows leg: the game, its data and its tests
# cross-built for Windows (scripts/build-windows.sh, in build-windows/), then
# run under wine on Xvfb, in a wine prefix made fresh in the build tree
# (nothing downloaded: no Mono, no Gecko):
#   1. the data the Windows generator wrote equals the Linux build's, byte
#      for byte (its music is the Linux build's own, see build-windows.sh);
#   2. the players' zip (scripts/package-windows.sh), unpacked: the demo
#      replay's trace and frame captures equal those of the Linux game in
#      build/, byte for byte, and its audio.wav within one step a sample;
#      and a headless run with broken data ends at once with status 3;
#   3. a windowed start of the unpacked game draws the level, and Escape
#      ends it with status 0;
#   4. the unit, in-process OpenGL and golden-frame tests (ctest).
# Needs build/ built (the test command builds it first). Skipped, on one
# line, when SDL3's source is not beside the project.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

if [ -z "${ZEPHYRO_WINDOWS_LEG_DISPLAY:-}" ]; then
  started=$(date +%s)
  if [ -z "$(bash scripts/build-sdl3.sh --find-source)" ]; then
    echo "Windows leg skipped: no SDL3 source beside the project (../shared/third_party/SDL3-*.tar.gz)"
    exit 0
  fi
  if [ ! -x build/run/zephyro ]; then
    echo "Windows leg: build/run/zephyro is missing; build the Linux game first (scripts/build.sh)" >&2
    exit 1
  fi
  # A fresh wine prefix: nothing a former run left in it decides this one.
  if [ -d build-windows/wineprefix ]; then
    WINEPREFIX=$ROOT/build-windows/wineprefix wineserver -k 2>/dev/null || true
    rm -rf build-windows/wineprefix
  fi
  bash scripts/build-windows.sh --tests
  bash scripts/package-windows.sh --built
  # The rest on a screen of its own, as the end-to-end tests do.
  ZEPHYRO_WINDOWS_LEG_DISPLAY=1 ZEPHYRO_WINDOWS_LEG_STARTED=$started \
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0"
fi
started=${ZEPHYRO_WINDOWS_LEG_STARTED:-$(date +%s)}

WORK=$ROOT/build-windows
WINE_RUN=$WORK/wine-run
fail() {
  echo "Windows leg: $*" >&2
  exit 1
}

# One wine server for the whole leg, started on this screen and stopped at
# the end. A server still up from the build (the data generator ran without
# a screen) keeps its desktop window elsewhere, and a program of this screen
# that reaches for it dies of an X error (BadWindow).
export WINEPREFIX=$WORK/wineprefix
wineserver -k 2>/dev/null || true
wineserver -w
trap 'wineserver -k 2>/dev/null || true' EXIT
"$WINE_RUN" cmd.exe /c exit

# 1. The generated data.
diff -r -x .generated build/run/Data "$WORK/build/run/Data" >/dev/null ||
  fail "the Windows data generator wrote other bytes than the Linux one (diff -r build/run/Data $WORK/build/run/Data)"

# 2. The unpacked zip against the Linux game, both in fresh folders.
VERSION=$(sed -n 's/.*GAME_VERSION = "\([^"]*\)".*/\1/p' app/options.h)
NAME=zephyro3d-$VERSION-windows-x64
CHECK=$WORK/check
rm -rf "$CHECK"
mkdir -p "$CHECK/linux"
unzip -q "build/dist/$NAME.zip" -d "$CHECK"
GAME=$CHECK/$NAME
cp -r build/run/Data "$CHECK/linux/Data"
DEMO_RUN=(--headless --replay Data/Demo.replay --trace trace.csv --capture shots --every 60)
(cd "$CHECK/linux" && "$ROOT/build/run/zephyro" "${DEMO_RUN[@]}" >game.log 2>&1) ||
  fail "the Linux game failed the demo (see $CHECK/linux/game.log)"
(cd "$GAME" && "$WINE_RUN" zephyro.exe "${DEMO_RUN[@]}" >game.log 2>&1) ||
  fail "the Windows game failed the demo (see $GAME/game.log)"
cmp "$CHECK/linux/trace.csv" "$GAME/trace.csv" || fail "the demo's trace differs between Linux and Windows"
shots=$(ls "$GAME/shots" | wc -l)
[ "$shots" -eq "$(ls "$CHECK/linux/shots" | wc -l)" ] && [ "$shots" -gt 30 ] ||
  fail "the Windows game saved $shots captures, the Linux one $(ls "$CHECK/linux/shots" | wc -l)"
diff -r -x audio.wav "$CHECK/linux/shots" "$GAME/shots" >/dev/null ||
  fail "the demo's frames differ between Linux and Windows (diff -r $CHECK/linux/shots $GAME/shots)"
# The sound: the same length and header; the music decoder's floats still
# round a few samples apart between the two C libraries, so a sample may be
# one step off, never more (the count is printed).
audio_samples() { od -An -v -t d2 -w2 -j 44 "$1"; }
cmp -n 44 "$CHECK/linux/shots/audio.wav" "$GAME/shots/audio.wav" >/dev/null ||
  fail "the demo's audio.wav differs in its header between Linux and Windows"
apart=$(paste -d' ' <(audio_samples "$CHECK/linux/shots/audio.wav") <(audio_samples "$GAME/shots/audio.wav") |
  awk '{d = $1 - $2; if (d < 0) d = -d; if (d > 1) far++; if (d) n++} END {printf "%d %d %d", n, far, NR}')
read -r off far total <<<"$apart"
[ "$far" -eq 0 ] || fail "the demo's audio.wav has $far samples more than one step apart between Linux and Windows"
echo "Windows leg: audio.wav: $off of $total samples one step apart from Linux's, the rest equal"

# A data error in a headless run ends it at once with status 3, as on
# Linux, instead of waiting on a box nobody can close.
BROKEN=$CHECK/broken
cp -r "$GAME" "$BROKEN"
printf 'not a level' >"$BROKEN/Data/Levels/TestZone/Act1.lmf"
status=0
(cd "$BROKEN" && timeout 120 "$WINE_RUN" zephyro.exe --headless --frames 10 >game.log 2>&1) || status=$?
[ "$status" -eq 3 ] || fail "a headless run with a broken level ended with status $status, not 3 (see $BROKEN/game.log)"

# 3. A windowed start: the level (a fresh settings.ini starts in the game),
# then Escape. Wine on Xvfb has no sound device: the game plays on without.
rm -f "$GAME/settings.ini"
(cd "$GAME" && exec "$WINE_RUN" zephyro.exe >windowed.log 2>&1) &
game=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --name '^Zephyro 3D' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { kill "$game" 2>/dev/null; fail "no game window within a minute (see $GAME/windowed.log)"; }
sleep 3
import -window "$window" "$CHECK/windowed.png"
# A drawn level is far from one flat colour: many distinct colours.
colours=$(convert "$CHECK/windowed.png" -format '%k' info:)
[ "$colours" -gt 1000 ] || { kill "$game" 2>/dev/null; fail "the window shows $colours colours, not the level ($CHECK/windowed.png)"; }
xdotool windowfocus --sync "$window" key Escape
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the windowed game ended with status $status after Escape (see $GAME/windowed.log)"

# 4. The tests, each a wine process (ctest runs them through wine-run).
(cd "$WORK/build" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

echo "Windows leg: passed in $(($(date +%s) - started)) s"
