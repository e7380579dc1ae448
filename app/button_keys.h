// The key states the nine buttons read. keyboardState points here while the
// game runs; before each read (and after each pass over the events) the
// entry of each button's own key is set from the inputs that hold the button
// (activeControls): the keyboard's keys in physicalKeys and the gamepads. With
// the default controls and no pad these entries are the keyboard's own.
#pragma once

#include "app/buttons.h"

// SDL's key-state array has one entry per scancode.
constexpr int KEY_STATE_COUNT = 512;

extern KeyState buttonKeys[KEY_STATE_COUNT];
// The keyboard as SDL sees it (tests point it at an array of their own); null
// holds no key.
extern const KeyState* physicalKeys;

void updateButtonKeys();
// The buttons' pump: SDL's events, then updateButtonKeys.
void pumpButtonKeys();
// Clears buttonKeys and forgets physicalKeys (tests, shutdown).
void resetButtonKeys();
