#!/bin/sh
# zephyro-tool: the installed modder's toolkit (see zephyro-tool(1)). Every
# command runs in the current folder as given, and validate compares with
# the installed data; only "new-mod NAME" goes to the player's run folder,
# the one the installed game plays in.
set -eu

ZEPHYRO_PREFIX=$(dirname "$(dirname "$(readlink -f "$0")")")
tool=$ZEPHYRO_PREFIX/lib/games/zephyro3d/zephyro-tool

if [ $# -eq 2 ] && [ "$1" = new-mod ]; then
    case $2 in
        -*) ;;
        *)
            . "$ZEPHYRO_PREFIX/lib/games/zephyro3d/run-folder.sh"
            zephyro_run_folder
            exec "$tool" new-mod "$2" --run-folder "$RUN_FOLDER"
            ;;
    esac
fi
exec "$tool" "$@"
