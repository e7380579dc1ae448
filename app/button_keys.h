// This frame's key states, the one array the nine buttons read: in the game,
// keyboardState points at buttonKeys from the window's creation to shutdown
// and never elsewhere (tests may point it at arrays of their own). The entry of each button's own key is filled from one source at
// a time (KeySource): the inputs that hold the button (activeControls: the
// keyboard's keys in physicalKeys and the gamepads), or a replay's frame.
// With the default controls and no pad the live entries are the keyboard's
// own.
#pragma once

#include <cstdint>

#include "app/buttons.h"

// SDL's key-state array has one entry per scancode.
constexpr int KEY_STATE_COUNT = 512;

extern KeyState buttonKeys[KEY_STATE_COUNT];
// The keyboard as SDL sees it (tests point it at an array of their own); null
// holds no key.
extern const KeyState* physicalKeys;

enum class KeySource : uint8_t {
    // The inputs, read again after each drain of events and before each
    // button read, as the buttons' pump: a plain run.
    Live,
    // The held buttons of a replay's frame, fixed for the frame step.
    Replay,
    // The inputs, read once as the frame step begins and fixed for it, so
    // that the recording holds what the step saw.
    Recording,
};

void useKeySource(KeySource source);
KeySource keySource();

// Points keyboardState at buttonKeys, or at nothing (shutdown, tests).
void connectButtonKeys(bool connected);

// Live only: the entries from the inputs.
void updateButtonKeys();
// The buttons' pump: SDL's events, then updateButtonKeys.
void pumpButtonKeys();
// Begins a frame step: from the Replay source the entries hold the replay's
// held buttons `replayHeld` (bit p is position p), from the Recording source
// the inputs; the Live source reads on. Returns the buttons the step holds,
// as bits.
uint16_t beginStepKeys(uint16_t replayHeld);
// Clears buttonKeys, forgets physicalKeys, disconnects keyboardState and
// goes back to the Live source (tests, shutdown).
void resetButtonKeys();
