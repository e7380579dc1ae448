# Sourced by the installed zephyro and zephyro-tool launchers, with
# ZEPHYRO_PREFIX set to the installation's prefix (/usr). Defines
# zephyro_run_folder, which sets RUN_FOLDER to the player's run folder,
# $XDG_DATA_HOME/zephyro3d (~/.local/share/zephyro3d by default), after
# making it, and its Data link to the installed data, when missing.

zephyro_run_folder()
{
    # The XDG rule: a relative or empty XDG_DATA_HOME is ignored.
    case ${XDG_DATA_HOME:-} in
        /*) base=$XDG_DATA_HOME ;;
        *)
            if [ -z "${HOME:-}" ]; then
                echo "zephyro: neither XDG_DATA_HOME nor HOME is set: no folder for settings.ini and mods/" >&2
                exit 1
            fi
            base=$HOME/.local/share
            ;;
    esac
    RUN_FOLDER=$base/zephyro3d
    data=$ZEPHYRO_PREFIX/share/games/zephyro3d/Data
    if ! mkdir -p "$RUN_FOLDER"; then
        echo "zephyro: cannot make the run folder $RUN_FOLDER" >&2
        exit 1
    fi
    # A link, not a copy: the data stays the installed one through upgrades,
    # and the game, which writes only beside Data/, never writes below /usr.
    if [ -L "$RUN_FOLDER/Data" ]; then
        if [ "$(readlink "$RUN_FOLDER/Data")" != "$data" ] && ! ln -sfn "$data" "$RUN_FOLDER/Data"; then
            echo "zephyro: cannot point $RUN_FOLDER/Data at $data" >&2
            exit 1
        fi
    elif [ -e "$RUN_FOLDER/Data" ]; then
        echo "zephyro: $RUN_FOLDER/Data is not a link to the installed data ($data);" \
            "move it away (a mod in mods/ can replace any data file)" >&2
        exit 1
    elif ! ln -s "$data" "$RUN_FOLDER/Data"; then
        echo "zephyro: cannot link $RUN_FOLDER/Data to $data" >&2
        exit 1
    fi
}
