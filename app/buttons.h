// The nine virtual buttons read from the keyboard.
#pragma once

#include <cstdint>

struct Buttons {
    int32_t left;
    int32_t right;
    int32_t up;
    int32_t down;
    int32_t start;
    int32_t buttonA;
    int32_t buttonB;
    int32_t buttonC;
    int32_t buttonD;
};

constexpr uint8_t BUTTON_COUNT = 9;

// Level-sampled: a button is 1 while its key is held.
void readButtons(Buttons& buttons);
// Edge-triggered over positions first..end-1: 1 only on the first read after
// the key goes down. One set of press latches is shared by every record. An
// end past 9 reads up to the last button.
void readButtonPresses(Buttons& buttons, uint8_t first, uint8_t end);
// The SDL scancode of the key bound to button position 0..8.
int32_t buttonScancode(int position);
// Clears the shared press latches (tests).
void resetButtonLatches();
