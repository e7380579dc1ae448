// The scancodes of the keys the tests press (SDL's numbering, which the
// buttons are bound by), written once for every test.
#pragma once

constexpr int KEY_LEFT = 80;
constexpr int KEY_RIGHT = 79;
constexpr int KEY_UP = 82;
constexpr int KEY_DOWN = 81;
constexpr int KEY_RETURN = 40;
constexpr int KEY_LCTRL = 224;
constexpr int KEY_LSHIFT = 225;
constexpr int KEY_Z = 29;
constexpr int KEY_X = 27;

// The keys of the nine buttons, in the record's order.
constexpr int BUTTON_KEYS[9] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_RETURN, KEY_LCTRL, KEY_LSHIFT, KEY_Z, KEY_X};
