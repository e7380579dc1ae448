#include "app/gamepads.h"
#include "app/platform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<SDL_Gamepad*> gamepads;

bool isHeldOn(SDL_Gamepad* gamepad, const ControlInput& input)
{
    if (input.kind == InputKind::PadButton)
        return SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(input.code));
    const int32_t value = SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(input.code));
    return input.direction < 0 ? value < -STICK_DEAD_ZONE : value > STICK_DEAD_ZONE;
}

} // namespace

void initGamepads()
{
    prepareGamepads();
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD))
        std::fprintf(stderr, "Gamepads cannot be used: %s\n", SDL_GetError());
}

void handleGamepadEvent(const SDL_Event& event)
{
    if (event.type == SDL_EVENT_GAMEPAD_ADDED) {
        SDL_Gamepad* gamepad = openGamepadOfEvent(event);
        if (!gamepad)
            return;
        // Opening a pad twice gives the same handle; it is kept once.
        if (std::find(gamepads.begin(), gamepads.end(), gamepad) != gamepads.end())
            SDL_CloseGamepad(gamepad);
        else
            gamepads.push_back(gamepad);
    } else if (event.type == SDL_EVENT_GAMEPAD_REMOVED) {
        // SDL already reads a pad that is gone as released; closing it ends
        // the reads.
        for (auto it = gamepads.begin(); it != gamepads.end();) {
            if (SDL_GamepadConnected(*it)) {
                ++it;
                continue;
            }
            SDL_CloseGamepad(*it);
            it = gamepads.erase(it);
        }
    }
}

bool isPadInputHeld(const ControlInput& input)
{
    if (input.kind == InputKind::Key)
        return false;
    for (SDL_Gamepad* gamepad : gamepads) {
        // A pad pulled out holds nothing, even before its removal is handled.
        if (SDL_GamepadConnected(gamepad) && isHeldOn(gamepad, input))
            return true;
    }
    return false;
}

int openGamepadCount() { return static_cast<int>(gamepads.size()); }

void closeGamepads()
{
    for (SDL_Gamepad* gamepad : gamepads)
        SDL_CloseGamepad(gamepad);
    gamepads.clear();
}
