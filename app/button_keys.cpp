/*
 * Fills the buttons' entries of buttonKeys from the source in force, either the live inputs or a
 * replay's bits. Under Live each update reads the inputs again; under the other two sources only
 * beginStepKeys fills the entries, so a pump during the step leaves them alone. heldButtons then
 * turns the entries back into bits.
 */
#include "app/button_keys.h"

#include <cstring>

#include "app/controls.h"
#include "app/gamepads.h"
#include "app/sdl.h"

KeyState buttonKeys[KEY_STATE_COUNT] = {};
const KeyState* physicalKeys = nullptr;

namespace {

KeySource source = KeySource::Live;

bool isInputHeld(const ControlInput& input)
{
    if (input.kind != InputKind::Key)
        return isPadInputHeld(input);
    // The range test keeps a code from the controls inside SDL's array.
    return physicalKeys && input.code >= 0 && input.code < KEY_STATE_COUNT && physicalKeys[input.code];
}

void readInputs()
{
    for (int position = 0; position < BUTTON_COUNT; position++) {
        bool held = false;
        for (const ControlInput& input : activeControls.inputs[position])
            held = held || isInputHeld(input);
        buttonKeys[BUTTON_NAMES[position].scancode] = held ? 1 : 0;
    }
}

void holdButtons(uint16_t held)
{
    // Clearing everything first lets go of buttons whose bit is no longer set. A `held` of 0x20
    // then sets only position 5, scancode 224.
    std::memset(buttonKeys, 0, sizeof buttonKeys);
    for (int position = 0; position < BUTTON_COUNT; position++) {
        if (held & 1u << position)
            buttonKeys[BUTTON_NAMES[position].scancode] = 1;
    }
}

uint16_t heldButtons()
{
    uint16_t held = 0;
    for (int position = 0; position < BUTTON_COUNT; position++) {
        if (buttonKeys[BUTTON_NAMES[position].scancode])
            held = static_cast<uint16_t>(held | 1u << position);
    }
    return held;
}

} // namespace

void useKeySource(KeySource next) { source = next; }

KeySource keySource() { return source; }

void connectButtonKeys(bool connected) { keyboardState = connected ? buttonKeys : nullptr; }

void updateButtonKeys()
{
    if (source == KeySource::Live)
        readInputs();
}

void pumpButtonKeys()
{
    // SDL refreshes its key-state array while pumping, so the inputs are read afterwards.
    SDL_PumpEvents();
    updateButtonKeys();
}

uint16_t beginStepKeys(uint16_t replayHeld)
{
    if (source == KeySource::Replay)
        holdButtons(replayHeld);
    else if (source == KeySource::Recording)
        readInputs();
    return heldButtons();
}

void resetButtonKeys()
{
    std::memset(buttonKeys, 0, sizeof buttonKeys);
    physicalKeys = nullptr;
    connectButtonKeys(false);
    source = KeySource::Live;
}
