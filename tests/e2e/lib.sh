# Shared helpers for the end-to-end tests: source it, then
#
#   e2e_use_xvfb "$@"        # re-runs the script under its own Xvfb
#   e2e_make_run_dir         # RUN_DIR: scratch run folder, Data/ linked in when built
#   e2e_make_run_dir empty   # the same without Data/
#   e2e_start_game [ARGS]    # starts $ZEPHYRO_EXE ARGS in RUN_DIR, sets GAME_PID
#   e2e_wait_window          # sets GAME_WINDOW once the main window is visible
#   e2e_send_key Escape      # focuses the game and holds the key for 0.2 s
#   e2e_wait_exit            # sets GAME_STATUS once the game has ended
#   e2e_dismiss_error_box    # presses OK on the game's error box, if one shows
#
# The game's stdout and stderr go to $RUN_DIR/game.log. Every wait has a
# timeout and fails the test through e2e_fail, which kills the game it
# started and nothing else. Environment (set by CTest): ZEPHYRO_EXE,
# ZEPHYRO_RUN_DIR, ZEPHYRO_TEST_OUTPUT_DIR, ZEPHYRO_SOURCE_DIR.

set -euo pipefail

: "${ZEPHYRO_EXE:?ZEPHYRO_EXE must name the game executable}"
: "${ZEPHYRO_RUN_DIR:?ZEPHYRO_RUN_DIR must name the build run folder}"

E2E_MAIN_WINDOW_TITLE='^Zephyro 3D: A Dravik Test$'
# The game's boxes ("SDL Initialization Error", "Zephyro 3D Data Error",
# "Zephyro 3D OpenGL Error").
E2E_ERROR_BOX_TITLE='Error$'
# A test may set another screen, or more server options, before e2e_use_xvfb.
E2E_SCREEN='1920x1080x24'
E2E_XVFB_OPTIONS=''

RUN_DIR=""
GAME_PID=""
GAME_WINDOW=""
GAME_STATUS=""

e2e_log() { echo "[e2e $(date +%H:%M:%S)] $*" >&2; }

e2e_cleanup()
{
    e2e_stop_game
    if [ -n "$RUN_DIR" ] && [ -d "$RUN_DIR" ]; then
        rm -rf "$RUN_DIR"
    fi
}

# SDL turns SIGTERM into a quit event, which a game blocked in an error box
# never reads; after a grace period it is killed outright.
e2e_stop_game()
{
    local tries=0
    if [ -z "$GAME_PID" ]; then
        return 0
    fi
    kill "$GAME_PID" 2>/dev/null || true
    while kill -0 "$GAME_PID" 2>/dev/null && [ $tries -lt 30 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
}

e2e_fail()
{
    echo "FAIL: $*" >&2
    if [ -n "$RUN_DIR" ] && [ -f "$RUN_DIR/game.log" ]; then
        echo "--- game output ---" >&2
        cat "$RUN_DIR/game.log" >&2
    fi
    exit 1
}

# Re-runs the calling script once under xvfb-run with a 24-bit screen (the
# default 8-bit one has no visual for a GL window).
e2e_use_xvfb()
{
    if [ -z "${ZEPHYRO_E2E_UNDER_XVFB:-}" ]; then
        export ZEPHYRO_E2E_UNDER_XVFB=1
        # -noreset: by default the server resets whenever its last client
        # disconnects (every xwininfo call), and a game connecting during a
        # reset is refused with "x11 not available".
        exec xvfb-run -a -s "-screen 0 $E2E_SCREEN -noreset $E2E_XVFB_OPTIONS" bash "$0" "$@"
    fi
    # The game must use this display, not fall back to an offscreen one.
    export SDL_VIDEODRIVER=x11
}

e2e_make_run_dir()
{
    RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zephyro_e2e.XXXXXX")
    trap e2e_cleanup EXIT
    if [ "${1:-}" != "empty" ] && [ -d "$ZEPHYRO_RUN_DIR/Data" ]; then
        ln -s "$ZEPHYRO_RUN_DIR/Data" "$RUN_DIR/Data"
    fi
}

e2e_start_game()
{
    GAME_STATUS=""
    GAME_WINDOW=""
    (cd "$RUN_DIR" && exec "$ZEPHYRO_EXE" "$@") >>"$RUN_DIR/game.log" 2>&1 &
    GAME_PID=$!
}

# e2e_find_window REGEX: prints the id of a mapped top-level window whose
# title matches. Read with xwininfo: SDL titles its error boxes with a UTF-8
# WM_NAME that xdotool's name search does not see.
e2e_find_window()
{
    local pattern=$1 id name
    while read -r id name; do
        if [[ $name =~ $pattern ]] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo $((id))
            return 0
        fi
    done < <(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p')
    return 1
}

# e2e_wait_for_title REGEX TIMEOUT: prints the first visible window whose
# title matches; returns 1 on timeout or when the game has ended.
e2e_wait_for_title()
{
    local pattern=$1 timeout=$2 deadline
    deadline=$((SECONDS + timeout))
    while [ $SECONDS -lt "$deadline" ]; do
        if e2e_find_window "$pattern"; then
            return 0
        fi
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# e2e_wait_window [TIMEOUT]: fails at once when an error box shows instead.
e2e_wait_window()
{
    local timeout=${1:-30} deadline
    deadline=$((SECONDS + timeout))
    while [ $SECONDS -lt "$deadline" ]; do
        if GAME_WINDOW=$(e2e_find_window "$E2E_MAIN_WINDOW_TITLE"); then
            return 0
        fi
        if e2e_find_window "$E2E_ERROR_BOX_TITLE" >/dev/null; then
            e2e_fail "an error box showed instead of the game window"
        fi
        kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended before its window appeared"
        sleep 0.1
    done
    e2e_fail "the game window did not appear within ${timeout} s"
}

# e2e_window_size: prints the main window's size as WIDTHxHEIGHT.
e2e_window_size()
{
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$GAME_WINDOW")"
    echo "${WIDTH}x${HEIGHT}"
}

# e2e_send_key KEY [SECONDS]: held long enough for a frame to see it.
e2e_send_key()
{
    local key=$1 hold=${2:-0.2}
    [ -n "$GAME_WINDOW" ] || e2e_fail "no game window to send $key to"
    xdotool windowfocus --sync "$GAME_WINDOW"
    xdotool keydown "$key"
    sleep "$hold"
    xdotool keyup "$key"
}

e2e_wait_exit()
{
    local timeout=${1:-30} deadline
    deadline=$((SECONDS + timeout))
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ $SECONDS -lt "$deadline" ] || e2e_fail "the game did not end within ${timeout} s"
        if e2e_find_window "$E2E_ERROR_BOX_TITLE" >/dev/null; then
            e2e_fail "an error box is open"
        fi
        sleep 0.1
    done
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
    GAME_PID=""
}

# e2e_dismiss_error_box [TIMEOUT]: waits for an error box and presses its OK
# button (Return); returns 1 when none showed within the timeout.
e2e_dismiss_error_box()
{
    local timeout=${1:-30} box tries=0
    box=$(e2e_wait_for_title "$E2E_ERROR_BOX_TITLE" "$timeout") || return 1
    xdotool windowfocus --sync "$box"
    xdotool key Return
    # Gone once the game has read the key, so later checks do not see it.
    while xwininfo -id "$box" 2>/dev/null | grep -q 'Map State: IsViewable'; do
        [ $tries -lt 100 ] || e2e_fail "the error box did not close on Return"
        sleep 0.1
        tries=$((tries + 1))
    done
    return 0
}

# e2e_expect_mod_config: after an exit, with an empty mods/ made before the
# start, modconfig.ini must have been written.
e2e_expect_mod_config()
{
    [ -f "$RUN_DIR/mods/modconfig.ini" ] || e2e_fail "mods/modconfig.ini was not written at exit"
}

# e2e_expect_file PATH EXPECTED-BYTES: compares a file byte for byte.
e2e_expect_file()
{
    local path=$1 expected=$2
    [ -f "$path" ] || e2e_fail "$path was not written"
    if ! diff <(printf '%s' "$expected") "$path" >&2; then
        e2e_fail "$path differs from the expected bytes (diff above: < expected, > actual)"
    fi
}
