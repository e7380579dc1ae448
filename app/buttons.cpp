// Placeholder until the keyboard buttons land.
#include "app/buttons.h"

void readButtons(Buttons&) {}
void readButtonPresses(Buttons&, uint8_t, uint8_t) {}
void resetButtonLatches() {}
