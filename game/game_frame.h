// One in-game frame: control, pause, physics, objects, animation, drawing.
#pragma once

#include <cstdint>

extern bool gameStarted;
extern uint8_t paused;

void runGameFrame();
void resetGameFrame();
