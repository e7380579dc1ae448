#!/usr/bin/env bash
# The menu-file rows of broken_mods_test.sh's table: each needs the title
# screen's intro and logo to pass, so they run as a test of their own.
BROKEN_MODS_ROWS=menus exec bash "$(dirname "$0")/broken_mods_test.sh" "$@"
