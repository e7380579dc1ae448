#!/usr/bin/env bash
# A modder's path end to end: zephyro-tool new-mod, a level written as OBJ
# imported with import-level into the mod, the mod's own level textures (a
# blue and a yellow one), the mod enabled in modconfig.ini with
# SkipStartMenu. The game starts straight in the mod's level with no data
# error, and the picture shows both textures on the floor.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

: "${ZEPHYRO_TOOL:?ZEPHYRO_TOOL must name the zephyro-tool executable}"
OUT_DIR="${ZEPHYRO_TEST_OUTPUT_DIR:-$RUN_DIR}"
mkdir -p "$OUT_DIR"
CAPTURE="$OUT_DIR/tool_mod_level.png"

cd "$RUN_DIR"
"$ZEPHYRO_TOOL" new-mod FloorMod >"$RUN_DIR/tool.log" 2>&1 || e2e_fail "new-mod failed: $(cat "$RUN_DIR/tool.log")"
MOD=mods/FloorMod
[ -f "$MOD/mod.ini" ] || e2e_fail "new-mod made no $MOD/mod.ini"

# A floor at 0 around the start point: blue (Lev01) left of x = 0, yellow
# (Lev02) right of it, in an OBJ's frame (z mirrored, counter-clockwise).
mkdir -p work
cat >work/floor.mtl <<'MTL'
newmtl Blue
map_Kd Lev01.png
newmtl Yellow
map_Kd Lev02.png
MTL
cat >work/floor.obj <<'OBJ'
mtllib floor.mtl
v -150 0 100
v 0 0 100
v 0 0 -400
v -150 0 -400
v 0 0 100
v 150 0 100
v 150 0 -400
v 0 0 -400
vt 0 0
vt 8 0
vt 8 20
vt 0 20
vn 0 1 0
usemtl Blue
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl Yellow
f 5/1/1 6/2/1 7/3/1 8/4/1
OBJ
"$ZEPHYRO_TOOL" import-level work/floor.obj "$MOD/Data/Levels/TestZone/Act1.lmf" >>"$RUN_DIR/tool.log" 2>&1 ||
    e2e_fail "import-level failed: $(cat "$RUN_DIR/tool.log")"
convert -size 64x64 xc:'#2040ff' "$MOD/Data/Levels/TestZone/Lev01.png"
convert -size 64x64 xc:'#ffe020' "$MOD/Data/Levels/TestZone/Lev02.png"
sed -i 's/^SkipStartMenu=false$/SkipStartMenu=true/' "$MOD/mod.ini"
printf '\n[mods]\nFloorMod=true\n' >mods/modconfig.ini
"$ZEPHYRO_TOOL" validate "$MOD" >>"$RUN_DIR/tool.log" 2>&1 || e2e_fail "validate failed: $(cat "$RUN_DIR/tool.log")"
e2e_log "$(cat "$RUN_DIR/tool.log")"

# share COLOUR: the part of the capture within 25% of COLOUR.
share() { convert "$CAPTURE" -fuzz 25% -fill black +opaque "$1" -fill white -opaque "$1" -colorspace Gray -format '%[fx:mean]' info:; }
is_above() { awk -v v="$1" -v l="$2" 'BEGIN { exit !(v > l) }'; }

e2e_start_game
e2e_wait_window
for _ in $(seq 1 40); do
    sleep 0.5
    import -window "$GAME_WINDOW" "$CAPTURE" 2>/dev/null || e2e_fail "cannot capture the window"
    blue=$(share '#2040ff')
    yellow=$(share '#ffe020')
    is_above "$blue" 0.05 && is_above "$yellow" 0.05 && break
done
e2e_log "blue floor $blue, yellow floor $yellow of the picture ($CAPTURE)"
is_above "$blue" 0.05 || e2e_fail "the mod's blue level texture should show, $blue of the picture"
is_above "$yellow" 0.05 || e2e_fail "the mod's yellow level texture should show, $yellow of the picture"

e2e_send_key Escape
e2e_wait_exit
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "exit status $GAME_STATUS after Escape, expected 0"
e2e_log "passed"
