// Player control and the debug free-fly mode.
#pragma once

#include <cstdint>

constexpr int32_t DIR_UP = 0;
constexpr int32_t DIR_LEFT = 64;
constexpr int32_t DIR_DOWN = 128;
constexpr int32_t DIR_RIGHT = 192;

extern int32_t freeFlyMode;

// Returns true when free-fly placed an object this step.
bool updatePlayerControl();
void resetControl();
