#!/usr/bin/env bash
# scripts/play.sh itself, in a copy of the project whose setup and build
# steps are stand-ins that note they ran and with what (the real ones install
# packages and build, which the suite has done already) and whose build/run
# holds the built game and data. It installs and builds only what playing
# needs (--play). With a display it starts the game with no arguments;
# without one it says so, renders the demo headless into
# build/run/captures/ and says where the pictures are and how to play.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${ZEPHYRO_SOURCE_DIR:?}
e2e_make_run_dir empty
TREE=$RUN_DIR/tree

# make_tree GAME: the copy, with build/run/zephyro being GAME.
make_tree()
{
    rm -rf "$TREE"
    mkdir -p "$TREE/scripts" "$TREE/build/run"
    cp "$SOURCE_DIR/scripts/play.sh" "$TREE/scripts/"
    for step in setup build; do
        printf '#!/usr/bin/env bash\necho %s "$*" >>"%s/steps"\n' "$step" "$RUN_DIR" >"$TREE/scripts/$step.sh"
    done
    ln -s "$ZEPHYRO_RUN_DIR/Data" "$TREE/build/run/Data"
    ln -s "$1" "$TREE/build/run/zephyro"
    rm -f "$RUN_DIR/steps"
}

# With a display: the game itself, from the run folder, without arguments.
cat >"$RUN_DIR/fake_game" <<EOF
#!/usr/bin/env bash
echo "\$PWD \$#" >"$RUN_DIR/fake_game_ran"
EOF
chmod +x "$RUN_DIR/fake_game"
make_tree "$RUN_DIR/fake_game"
DISPLAY=:99 WAYLAND_DISPLAY='' bash "$TREE/scripts/play.sh" >"$RUN_DIR/with_display.log" 2>&1 ||
    e2e_fail "play.sh with a display failed: $(cat "$RUN_DIR/with_display.log")"
[ "$(cat "$RUN_DIR/steps")" = $'setup --play\nbuild --play' ] ||
    e2e_fail "play.sh did not run setup --play, then build --play (only what playing needs): $(cat "$RUN_DIR/steps")"
[ "$(cat "$RUN_DIR/fake_game_ran" 2>/dev/null)" = "$(cd "$TREE/build/run" && pwd) 0" ] ||
    e2e_fail "with a display play.sh did not start the game from build/run without arguments"

# Without a display: the real game renders the demo.
make_tree "$ZEPHYRO_EXE"
mkdir -p "$TREE/build/run/captures"
touch "$TREE/build/run/captures/frame-999999.png" "$TREE/build/run/captures/notes.txt"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY bash "$TREE/scripts/play.sh" >"$RUN_DIR/game.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || e2e_fail "play.sh without a display ended with status $status"
[ "$(cat "$RUN_DIR/steps")" = $'setup --play\nbuild --play' ] ||
    e2e_fail "play.sh did not run setup --play, then build --play (only what playing needs): $(cat "$RUN_DIR/steps")"
log=$(cat "$RUN_DIR/game.log")
for expected in "No display found" "$TREE/build/run/captures/" "39 pictures" "bash scripts/play.sh" \
    "./zephyro --replay Data/Demo.replay"; do
    [[ $log == *"$expected"* ]] || e2e_fail "play.sh without a display did not say \"$expected\""
done

captures=$TREE/build/run/captures
# Every 60th presented frame, named by its frame step: the step that sets
# the level up presents nothing, so 39 of the 2400 steps' pictures, those
# after it one step later; an earlier demo's picture is gone, other files stay.
pictures=$(cd "$captures" && ls frame-*.png | tr '\n' ' ')
expected=""
for ((frame = 60; frame <= 2400; frame += 60)); do
    if [ "$frame" -gt 600 ]; then
        [ "$frame" -lt 2400 ] && expected+=$(printf 'frame-%06d.png ' "$((frame + 1))")
    else
        expected+=$(printf 'frame-%06d.png ' "$frame")
    fi
done
[ "$pictures" = "$expected" ] || e2e_fail "unexpected pictures in captures/: $pictures"
[ -f "$captures/notes.txt" ] || e2e_fail "play.sh removed a file that is not a demo picture"
# The pictures differ from one another: the demo moves (a stuck or black
# render would repeat one picture).
distinct=$(cd "$captures" && md5sum frame-*.png | cut -d' ' -f1 | sort -u | wc -l)
[ "$distinct" -ge 30 ] || e2e_fail "only $distinct different pictures among the 39"
e2e_log "passed: play.sh starts the game with a display and renders 39 pictures of the demo without one"
