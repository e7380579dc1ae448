#!/bin/sh
# zephyro: starts the installed game in the player's run folder (see
# zephyro(6)), where settings.ini, controls.ini, mods/ and recordings live
# and Data is a link to the installed data. The options are the game's own;
# the files and folders they name mean what they mean in the folder the
# player started from, so nothing is written there unless an option says so.
set -eu

ZEPHYRO_PREFIX=$(dirname "$(dirname "$(readlink -f "$0")")")
. "$ZEPHYRO_PREFIX/lib/games/zephyro3d/run-folder.sh"
zephyro_run_folder

# The value after each option that names a file is made absolute against
# the starting folder; everything else passes as given, in its order, and the
# game checks it.
start=$PWD
count=$#
path_next=no
while [ "$count" -gt 0 ]; do
    argument=$1
    shift
    count=$((count - 1))
    if [ "$path_next" = yes ]; then
        case $argument in
            /* | '') ;;
            *) argument=$start/$argument ;;
        esac
        path_next=no
    else
        case $argument in
            --record | --replay | --trace | --capture) path_next=yes ;;
        esac
    fi
    set -- "$@" "$argument"
done

cd "$RUN_FOLDER"
exec "$ZEPHYRO_PREFIX/lib/games/zephyro3d/zephyro" "$@"
