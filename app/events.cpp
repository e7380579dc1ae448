#include "app/app.h"
#include "app/button_keys.h"
#include "app/gamepads.h"
#include "app/run_session.h"
#include "render/texture.h"
#include "render/gl_state.h"
#include "title/title_screen.h"

void handleGlobalKey(SDL_Keycode key)
{
    // Matched on the key code and repeats act like fresh presses, so holding
    // F4 keeps toggling.
    if (key == SDLK_ESCAPE) {
        isRunning = false;
    } else if (key == SDLK_F2) {
        gameMode = MODE_TITLE;
        resetTitleScreen();
        // Without drawing there is no context to upload the font into.
        if (glContext)
            loadMenuTextTexture();
    } else if (key == SDLK_F4) {
        toggleFullScreen();
        if (gameMode == MODE_TITLE && glContext)
            loadMenuTextTexture();
    }
}

void pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_QUIT) {
            noteQuit();
            isRunning = false;
        } else if (isPixelSizeEvent(event)) {
            int width = 0;
            int height = 0;
            readPixelSizeEvent(event, &width, &height);
            setViewport(width, height);
        } else if (event.type == SDL_EVENT_KEY_DOWN) {
            const SDL_Keycode key = keyCodeOf(event);
            if (takeKeyboardKey(key))
                handleGlobalKey(key);
        } else {
            handleGamepadEvent(event);
        }
    }
    // The key states a recording copies before the frame step are current.
    updateButtonKeys();
}
