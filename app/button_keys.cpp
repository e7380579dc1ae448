#include "app/button_keys.h"

#include <cstring>

#include "app/controls.h"
#include "app/gamepads.h"
#include "app/sdl.h"

KeyState buttonKeys[KEY_STATE_COUNT] = {};
const KeyState* physicalKeys = nullptr;

namespace {

bool isInputHeld(const ControlInput& input)
{
    if (input.kind != InputKind::Key)
        return isPadInputHeld(input);
    return physicalKeys && input.code >= 0 && input.code < KEY_STATE_COUNT && physicalKeys[input.code];
}

} // namespace

void updateButtonKeys()
{
    for (int position = 0; position < BUTTON_COUNT; position++) {
        bool held = false;
        for (const ControlInput& input : activeControls.inputs[position])
            held = held || isInputHeld(input);
        buttonKeys[BUTTON_NAMES[position].scancode] = held ? 1 : 0;
    }
}

void pumpButtonKeys()
{
    SDL_PumpEvents();
    updateButtonKeys();
}

void resetButtonKeys()
{
    std::memset(buttonKeys, 0, sizeof buttonKeys);
    physicalKeys = nullptr;
}
