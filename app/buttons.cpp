#include "app/buttons.h"

const KeyState* keyboardState = nullptr;

namespace {

ButtonPump buttonPump = nullptr;

void pump()
{
    if (buttonPump)
        buttonPump();
}

// One set for the whole program: a press seen through one record is not seen
// again through another until the key has been released.
uint8_t pressLatch[BUTTON_COUNT] = {};

int32_t& fieldAt(Buttons& buttons, int position) { return buttons.*BUTTON_NAMES[position].field; }

} // namespace

void readButtons(Buttons& buttons)
{
    pump();
    if (!keyboardState)
        return;
    for (int position = 0; position < BUTTON_COUNT; position++)
        fieldAt(buttons, position) = keyboardState[BUTTON_NAMES[position].scancode] ? 1 : 0;
}

void readButtonPresses(Buttons& buttons, uint8_t first, uint8_t end)
{
    pump();
    if (!keyboardState)
        return;
    // Only nine buttons exist; a larger end reads up to the last one.
    if (end > BUTTON_COUNT)
        end = BUTTON_COUNT;
    for (int position = first; position < end; position++) {
        int32_t& field = fieldAt(buttons, position);
        if (!keyboardState[BUTTON_NAMES[position].scancode]) {
            field = 0;
            pressLatch[position] = 0;
        } else if (pressLatch[position]) {
            field = 0;
        } else {
            pressLatch[position] = 1;
            field = 1;
        }
    }
}

void setButtonPump(ButtonPump pump) { buttonPump = pump; }

void resetButtonLatches()
{
    for (uint8_t& latch : pressLatch)
        latch = 0;
}
