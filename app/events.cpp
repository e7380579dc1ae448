#include "app/events.h"

#include "app/button_keys.h"
#include "app/gamepads.h"
#include "app/sdl.h"
#include "assets/replay_file.h"

namespace {

bool globalPressOf(SDL_Keycode key, uint8_t& press)
{
    if (key == SDLK_ESCAPE)
        press = REPLAY_PRESS_ESCAPE;
    else if (key == SDLK_F2)
        press = REPLAY_PRESS_F2;
    else if (key == SDLK_F4)
        press = REPLAY_PRESS_F4;
    else
        return false;
    return true;
}

} // namespace

PassEvents pumpEvents()
{
    PassEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_QUIT) {
            events.push_back(PassEvent{PassEventKind::Quit});
        } else if (isPixelSizeEvent(event)) {
            int width = 0;
            int height = 0;
            readPixelSizeEvent(event, &width, &height);
            events.push_back(PassEvent{PassEventKind::PixelSize, 0, width, height});
        } else if (event.type == SDL_EVENT_KEY_DOWN) {
            uint8_t press = 0;
            if (globalPressOf(keyCodeOf(event), press))
                events.push_back(PassEvent{PassEventKind::GlobalKey, press});
        } else {
            handleGamepadEvent(event);
        }
    }
    // The live key states follow what the drain saw; a replayed or recorded
    // step keeps the keys it began with.
    updateButtonKeys();
    return events;
}
