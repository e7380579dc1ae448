// One in-game frame: control, pause, physics, objects, animation, drawing.
#pragma once

#include <cstdint>

extern bool gameStarted;
extern uint8_t paused;

void runGameFrame();
void resetGameFrame();

// What a frame does to show itself: by default draw the scene and present it.
// Headless tests of the frame logic put a recorder here instead;
// resetGameFrame puts the default back.
using FramePresenter = void (*)();
void setFramePresenter(FramePresenter presenter);
