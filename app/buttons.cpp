#include "app/buttons.h"

#include "app/app.h"
#include "app/sdl.h"

namespace {

// Bound by physical position, so the keyboard layout does not move them.
constexpr SDL_Scancode BUTTON_KEYS[BUTTON_COUNT] = {
    SDL_SCANCODE_LEFT,
    SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_UP,
    SDL_SCANCODE_DOWN,
    SDL_SCANCODE_RETURN,
    SDL_SCANCODE_LCTRL,
    SDL_SCANCODE_LSHIFT,
    SDL_SCANCODE_Z,
    SDL_SCANCODE_X,
};

// One set for the whole program: a press seen through one record is not seen
// again through another until the key has been released.
uint8_t pressLatch[BUTTON_COUNT] = {};

int32_t& fieldAt(Buttons& buttons, int position)
{
    int32_t* const fields[BUTTON_COUNT] = {
        &buttons.left, &buttons.right, &buttons.up, &buttons.down, &buttons.start,
        &buttons.buttonA, &buttons.buttonB, &buttons.buttonC, &buttons.buttonD,
    };
    return *fields[position];
}

} // namespace

void readButtons(Buttons& buttons)
{
    SDL_PumpEvents();
    if (!keyboardState)
        return;
    for (int position = 0; position < BUTTON_COUNT; position++)
        fieldAt(buttons, position) = keyboardState[BUTTON_KEYS[position]] ? 1 : 0;
}

void readButtonPresses(Buttons& buttons, uint8_t first, uint8_t end)
{
    SDL_PumpEvents();
    if (!keyboardState)
        return;
    // Only nine buttons exist; a larger end reads up to the last one.
    if (end > BUTTON_COUNT)
        end = BUTTON_COUNT;
    for (int position = first; position < end; position++) {
        int32_t& field = fieldAt(buttons, position);
        if (!keyboardState[BUTTON_KEYS[position]]) {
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

int32_t buttonScancode(int position) { return BUTTON_KEYS[position]; }

void resetButtonLatches()
{
    for (uint8_t& latch : pressLatch)
        latch = 0;
}
