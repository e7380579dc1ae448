// Placeholder until the in-game frame lands.
#include "game/game_frame.h"

bool gameStarted = false;
uint8_t paused = 0;

void runGameFrame() {}
void resetGameFrame()
{
    gameStarted = false;
    paused = 0;
}
