/*
 * Holds the current mode: the title screen until setGameMode stores another.
 */
#include "app/game_mode.h"

int32_t gameMode = MODE_TITLE;

void setGameMode(int32_t mode) { gameMode = mode; }
