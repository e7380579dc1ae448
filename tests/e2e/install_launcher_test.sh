#!/usr/bin/env bash
# The installed layout and its launchers, without root: `cmake --install`
# into a scratch prefix, then, for a player whose HOME is a scratch folder,
# `zephyro` and `zephyro-tool` started from another folder. The run folder
# is made with a Data link to the installed data, the files the options name
# land in the starting folder and nothing else does, the installed files stay
# as installed, and the desktop entry, metainfo and man pages pass their
# validators. Runs headless: no display needed.
set -euo pipefail

: "${ZEPHYRO_RUN_DIR:?ZEPHYRO_RUN_DIR must name the build run folder}"
BUILD_DIR=$(cd "$ZEPHYRO_RUN_DIR/.." && pwd)
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zephyro_install.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
check() { local what=$1; shift; "$@" || fail "$what"; }

PREFIX="$SCRATCH/prefix"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$SCRATCH/install.log" || { cat "$SCRATCH/install.log" >&2; fail "cmake --install"; }
for file in games/zephyro games/zephyro-tool lib/games/zephyro3d/zephyro lib/games/zephyro3d/zephyro-tool \
    lib/games/zephyro3d/run-folder.sh share/games/zephyro3d/Data/Demo.replay \
    share/games/zephyro3d/Data/Levels/TestZone/Act1.lmf share/man/man6/zephyro.6.gz share/man/man1/zephyro-tool.1.gz \
    share/icons/hicolor/16x16/apps/org.example.zephyro3d.png share/icons/hicolor/256x256/apps/org.example.zephyro3d.png \
    share/applications/org.example.zephyro3d.desktop share/metainfo/org.example.zephyro3d.metainfo.xml \
    share/doc/zephyro3d/README.md; do
    [ -f "$PREFIX/$file" ] || fail "not installed: $file"
done
[ ! -e "$PREFIX/share/games/zephyro3d/Data/.generated" ] || fail "the build's stamp is installed with the data"
# The installed data is the run folder's, file for file.
diff -r "$ZEPHYRO_RUN_DIR/Data" "$PREFIX/share/games/zephyro3d/Data" -x .generated >/dev/null ||
    fail "the installed data differs from $ZEPHYRO_RUN_DIR/Data"
[ "$(readlink -f "$PREFIX/lib/games/zephyro3d/Data")" = "$PREFIX/share/games/zephyro3d/Data" ] ||
    fail "lib/games/zephyro3d/Data does not lead to the installed data"

# The validators come with scripts/setup.sh.
for tool in desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done
check "desktop-file-validate" desktop-file-validate "$PREFIX"/share/applications/*.desktop
check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$PREFIX"/share/metainfo/*.xml >/dev/null
for page in "$PREFIX"/share/man/man*/*.gz; do
    warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# What the prefix holds, to check at the end that no run changed it.
snapshot() { (cd "$PREFIX" && find . -printf '%p %y %s %l\n' | sort && find . -type f -exec md5sum {} + | sort); }
snapshot >"$SCRATCH/prefix.before"

export HOME="$SCRATCH/home"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$SCRATCH/start"
RUN="$HOME/.local/share/zephyro3d"
cd "$SCRATCH/start"
ZEPHYRO="$PREFIX/games/zephyro"
TOOL="$PREFIX/games/zephyro-tool"

# A first start makes the run folder and plays in it.
"$ZEPHYRO" --headless --frames 5 >"$SCRATCH/first.log" 2>&1 || { cat "$SCRATCH/first.log" >&2; fail "the first headless run"; }
[ -L "$RUN/Data" ] && [ "$(readlink "$RUN/Data")" = "$PREFIX/share/games/zephyro3d/Data" ] ||
    fail "the run folder has no Data link to the installed data: $(ls -l "$RUN" 2>&1)"
[ -f "$RUN/settings.ini" ] || fail "no settings.ini in the run folder"
[ -z "$(ls -A "$SCRATCH/start")" ] || fail "the launcher wrote into its starting folder: $(ls -A "$SCRATCH/start")"

# Relative paths mean the starting folder; the demo plays through the link
# without --force (the same data, the same digest).
mkdir -p sub
cp "$PREFIX/share/games/zephyro3d/Data/Demo.replay" sub/demo.replay
"$ZEPHYRO" --headless --replay sub/demo.replay --frames 120 --record mine.replay --trace mine.csv \
    --capture shots --every 60 >"$SCRATCH/replay.log" 2>&1 || { cat "$SCRATCH/replay.log" >&2; fail "the replay run"; }
[ -s mine.replay ] && [ "$(wc -l <mine.csv)" -gt 100 ] && [ -f shots/frame-000060.png ] ||
    fail "the named files are not in the starting folder: $(ls -R)"
for name in mine.replay mine.csv shots sub; do
    [ ! -e "$RUN/$name" ] || fail "$name was written into the run folder"
done
"$ZEPHYRO" --headless --replay "$PREFIX/share/games/zephyro3d/Data/Demo.replay" --frames 60 >/dev/null 2>&1 ||
    fail "the installed demo is refused"

# The game's statuses come through: a command line it cannot use is 64.
status=0
"$ZEPHYRO" --no-such-option >/dev/null 2>"$SCRATCH/usage.log" || status=$?
[ $status -eq 64 ] || fail "an unknown option gave status $status, not 64"
grep -q -- "--no-such-option" "$SCRATCH/usage.log" || fail "the unknown option is not named: $(cat "$SCRATCH/usage.log")"
status=0
"$ZEPHYRO" --headless --replay missing.replay >/dev/null 2>"$SCRATCH/missing.log" || status=$?
[ $status -eq 64 ] && grep -q "$SCRATCH/start/missing.replay" "$SCRATCH/missing.log" ||
    fail "a missing replay gave status $status: $(cat "$SCRATCH/missing.log")"

# A Data link pointing elsewhere (an older installation) is pointed back; a
# real folder there is the player's and stops the launcher.
ln -sfn /nonexistent "$RUN/Data"
"$ZEPHYRO" --headless --frames 2 >/dev/null 2>&1 || fail "a stale Data link is not mended"
[ "$(readlink "$RUN/Data")" = "$PREFIX/share/games/zephyro3d/Data" ] || fail "the stale Data link still points elsewhere"
rm "$RUN/Data" && mkdir "$RUN/Data"
status=0
"$ZEPHYRO" --headless --frames 2 >/dev/null 2>"$SCRATCH/data.log" || status=$?
[ $status -eq 1 ] && grep -q "is not a link to the installed data" "$SCRATCH/data.log" ||
    fail "a Data folder of the player's gave status $status: $(cat "$SCRATCH/data.log")"
rmdir "$RUN/Data"

# XDG_DATA_HOME moves the run folder when absolute, and is ignored otherwise.
XDG_DATA_HOME="$SCRATCH/xdg" "$ZEPHYRO" --headless --frames 2 >/dev/null 2>&1 || fail "the run with XDG_DATA_HOME"
[ -f "$SCRATCH/xdg/zephyro3d/settings.ini" ] || fail "XDG_DATA_HOME does not hold the run folder"
XDG_DATA_HOME=relative "$ZEPHYRO" --headless --frames 2 >/dev/null 2>&1 || fail "the run with a relative XDG_DATA_HOME"
[ ! -e relative ] && [ -L "$RUN/Data" ] || fail "a relative XDG_DATA_HOME was used"

# zephyro-tool: new-mod by name goes into the run folder and says where;
# validate compares with the installed data from anywhere.
"$TOOL" new-mod MyMod >"$SCRATCH/new-mod.log" || fail "zephyro-tool new-mod"
[ -f "$RUN/mods/MyMod/mod.ini" ] || fail "new-mod did not make the mod in the run folder"
grep -q "^$RUN/mods/MyMod: new mod" "$SCRATCH/new-mod.log" || fail "new-mod does not say where: $(cat "$SCRATCH/new-mod.log")"
[ ! -e mods ] || fail "new-mod wrote into the starting folder"
"$TOOL" new-mod --help | grep -q "usage: zephyro-tool new-mod" || fail "new-mod --help"
"$TOOL" export "$PREFIX/share/games/zephyro3d/Data/Objects/General/Ring.tmf" ring.glb >/dev/null || fail "export"
"$TOOL" import-model ring.glb "$RUN/mods/MyMod/Data/Objects/General/Ring.tmf" >/dev/null || fail "import-model"
"$TOOL" validate "$RUN/mods/MyMod" >"$SCRATCH/validate.log" || { cat "$SCRATCH/validate.log" >&2; fail "validate"; }
grep -q "warning: replaces no file" "$SCRATCH/validate.log" && fail "validate did not find the installed data"
# The game lists the new mod at its next exit.
"$ZEPHYRO" --headless --frames 2 >/dev/null 2>&1 || fail "the run after new-mod"
grep -q "^MyMod=false" "$RUN/mods/modconfig.ini" || fail "the game does not list the new mod: $(cat "$RUN/mods/modconfig.ini")"

snapshot >"$SCRATCH/prefix.after"
diff "$SCRATCH/prefix.before" "$SCRATCH/prefix.after" >&2 || fail "a run changed the installed files"
echo "PASS: installed under $PREFIX; launchers, run folder, relative paths, zephyro-tool, validators"
