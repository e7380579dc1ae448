// The scancodes of the keys the tests press (SDL's numbering, which the
// buttons are bound by), read from the buttons' own table.
#pragma once

#include "app/buttons.h"

constexpr int KEY_LEFT = BUTTON_NAMES[0].scancode;
constexpr int KEY_RIGHT = BUTTON_NAMES[1].scancode;
constexpr int KEY_UP = BUTTON_NAMES[2].scancode;
constexpr int KEY_DOWN = BUTTON_NAMES[3].scancode;
constexpr int KEY_RETURN = BUTTON_NAMES[4].scancode;
constexpr int KEY_LCTRL = BUTTON_NAMES[5].scancode;
constexpr int KEY_LSHIFT = BUTTON_NAMES[6].scancode;
constexpr int KEY_Z = BUTTON_NAMES[7].scancode;
constexpr int KEY_X = BUTTON_NAMES[8].scancode;

// The keys of the nine buttons, in the record's order.
constexpr int BUTTON_KEYS[9] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_RETURN, KEY_LCTRL, KEY_LSHIFT, KEY_Z, KEY_X};
