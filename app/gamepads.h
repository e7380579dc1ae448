// The gamepads plugged in. Each is opened when SDL announces it, at start or
// later, and closed when it goes; every open pad counts, none is preferred.
#pragma once

#include "app/controls.h"
#include "app/sdl.h"

// Starts SDL's gamepad support after its video. A failure is reported on
// stderr and leaves the keyboard alone: the game never needs a pad.
void initGamepads();
// Opens or closes a pad on SDL_EVENT_GAMEPAD_ADDED / _REMOVED; ignores any
// other event.
void handleGamepadEvent(const SDL_Event& event);
// True while any open pad holds the input (a key is never held here).
bool isPadInputHeld(const ControlInput& input);
int openGamepadCount();
// Before SDL quits.
void closeGamepads();
