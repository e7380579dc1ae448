#!/usr/bin/env bash
# Broken mods on the real game: an enabled mod replaces one data file at a
# time with a cut-short, a 3-byte, a random and a counts-set-to-0xFF version.
# Whatever the bytes, the game must not die from a signal or a sanitizer
# report, must not hang, and must leave settings.ini and modconfig.ini as they
# were; where it stops, its message names the file. The menu files are read
# on the way through the title menus; their rows run from
# broken_mods_menus_test.sh, so that each script stays within its time limit.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir

DATA="$ZEPHYRO_RUN_DIR/Data"
[ -d "$DATA" ] || exit 77

# FILE                              WHERE    COUNT BYTES (offset:length)
CASES=(
  "Characters/Kivra.tmf             startup  0:2"
  "Objects/General/Ring.tmf         startup  0:2"
  "Levels/TestZone/BG.tmf           startup  0:2"
  "Title/Logo.tmf                   startup  0:2"
  "Characters/Kivra.ani             startup  0:3"
  "Levels/TestZone/Act1.lmf         startup  0:5"
  "Characters/Kivra.png             startup  16:8"
  "Title/MText.png                  startup  16:8"
  "Levels/TestZone/Lev01.png        startup  16:8"
  "Title/Characters.mdf             menus    all"
  "Title/Zones.mdf                  menus    all"
)
VARIANTS=(truncated three random counts)

MOD="$RUN_DIR/mods/Broken"
mkdir -p "$MOD/Data"
printf 'Name=Broken\n' >"$MOD/mod.ini"
printf '\n[mods]\nBroken=true\n' >"$RUN_DIR/mods/modconfig.ini"
printf '[Game]\nSkipStartMenu=true\n\n[Window]\nWindowScale=2\n' >"$RUN_DIR/settings.ini"

# make_variant KIND SOURCE TARGET COUNTS
make_variant()
{
    local kind=$1 source=$2 target=$3 counts=$4 size
    size=$(stat -c %s "$source")
    case $kind in
        truncated) head -c $((size / 2)) "$source" >"$target" ;;
        three) head -c 3 "$source" >"$target" ;;
        random) LC_ALL=C awk -v n="$size" 'BEGIN { srand(n); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }' >"$target" ;;
        counts)
            cp "$source" "$target"
            if [ "$counts" = all ]; then
                head -c "$size" /dev/zero | tr '\0' '\377' >"$target"
            else
                head -c "${counts#*:}" /dev/zero | tr '\0' '\377' |
                    dd of="$target" bs=1 seek="${counts%%:*}" conv=notrunc status=none
            fi
            ;;
    esac
}

# One run: the main window or an error box within the time allowed, then out.
run_case()
{
    local file=$1 where=$2 name deadline box
    name=$(basename "$file")
    : >"$RUN_DIR/game.log"
    e2e_start_game
    deadline=$((SECONDS + 60))
    while :; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$file: neither the game nor an error box within 60 s"
        if box=$(e2e_find_window "$E2E_ERROR_BOX_TITLE"); then
            grep -q "$name" "$RUN_DIR/game.log" || e2e_fail "$file: the error message does not name the file"
            e2e_dismiss_error_box 5 || e2e_fail "$file: the error box went away on its own"
            break
        fi
        if GAME_WINDOW=$(e2e_find_window "$E2E_MAIN_WINDOW_TITLE"); then
            if [ "$where" = menus ]; then
                # Intro and logo, then NEW GAME, a character and a zone.
                sleep 10
                e2e_send_key Return; sleep 0.5
                e2e_send_key Return; sleep 0.5
                e2e_send_key Return; sleep 1
            else
                sleep 1
            fi
            e2e_send_key Escape
            break
        fi
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    # Every box the game opens on its way out is dismissed; then it must end.
    deadline=$((SECONDS + 60))
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || e2e_fail "$file: the game did not end within 60 s"
        if e2e_find_window "$E2E_ERROR_BOX_TITLE" >/dev/null; then
            e2e_dismiss_error_box 5 || true
        fi
        sleep 0.1
    done
    e2e_wait_exit 5
    [ "$GAME_STATUS" -lt 128 ] || e2e_fail "$file: the game died from signal $((GAME_STATUS - 128))"
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$RUN_DIR/game.log"; then
        e2e_fail "$file: sanitizer report"
    fi
}

# The game writes both files in its own form once; from then on every run
# must leave them byte for byte as they were.
run_case "none" startup
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "a clean start ended with status $GAME_STATUS"
cp "$RUN_DIR/settings.ini" "$RUN_DIR/settings.expected"
cp "$RUN_DIR/mods/modconfig.ini" "$RUN_DIR/modconfig.expected"

for row in "${CASES[@]}"; do
    read -r file where counts <<<"$row"
    [ "$where" = "${BROKEN_MODS_ROWS:-startup}" ] || continue
    if [ "$where" = menus ]; then
        sed -i 's/SkipStartMenu=true/SkipStartMenu=false/' "$RUN_DIR/settings.ini" "$RUN_DIR/settings.expected"
    fi
    for kind in "${VARIANTS[@]}"; do
        rm -rf "$MOD/Data"
        mkdir -p "$MOD/Data/$(dirname "$file")"
        make_variant "$kind" "$DATA/$file" "$MOD/Data/$file" "$counts"
        run_case "$file" "$where"
        e2e_log "$file $kind: status $GAME_STATUS $(head -c 120 "$RUN_DIR/game.log" | tr '\n' ' ')"
        cmp -s "$RUN_DIR/settings.ini" "$RUN_DIR/settings.expected" || e2e_fail "$file $kind: settings.ini changed"
        cmp -s "$RUN_DIR/mods/modconfig.ini" "$RUN_DIR/modconfig.expected" || e2e_fail "$file $kind: modconfig.ini changed"
    done
done
e2e_log "passed"
