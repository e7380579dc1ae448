// One in-game frame: control, pause, physics, objects, animation, the scene
// view's tilt and look-ahead, then drawing.
#pragma once

#include <cstdint>

#include "game/step_events.h"

extern bool gameStarted;
extern uint8_t paused;

// One step (and its drawing); returns what happened in it.
StepEvents runGameFrame();
void resetGameFrame();

// What a frame does to show itself: the application installs drawing the
// scene and presenting it (game/ makes no GL or SDL call). Null, the start
// value and what resetGameFrame puts back, shows nothing: the frame only
// steps. Tests of the frame logic put a recorder here.
using FramePresenter = void (*)();
void setFramePresenter(FramePresenter presenter);
