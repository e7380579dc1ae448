#include "app/app.h"
#include "app/settings.h"
#include "render/texture.h"
#include "render/gl_state.h"

namespace {

// Released at shutdown in this order; the level textures and the object
// textures below slot 3 stay until the process ends.
constexpr int RELEASE_ORDER[] = {9, 10, 11, 12, 13, 6, 7, 8, 5, 4, 3};

constexpr int32_t BASE_SCREEN_HEIGHT = 240;

} // namespace

void computeWindowSize()
{
    windowWidth = windowScale * screenWidth;
    windowHeight = windowScale * BASE_SCREEN_HEIGHT;
}

bool createWindow()
{
    computeWindowSize();
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!isWindowed)
        flags |= SDL_WINDOW_FULLSCREEN;
    mainWindow = SDL_CreateWindow(WINDOW_TITLE, windowWidth, windowHeight, flags);
    if (!mainWindow)
        return false;
    glContext = SDL_GL_CreateContext(mainWindow);
    if (!glContext)
        return false;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    if (borderless)
        SDL_SetWindowBordered(mainWindow, false);
    isRunning = true;

    // SDL3's array holds bools, SDL2's Uint8s: one byte each, 0 or 1, read
    // by the buttons as bytes.
    static_assert(sizeof *SDL_GetKeyboardState(nullptr) == sizeof(KeyState));
    keyboardState = reinterpret_cast<const KeyState*>(SDL_GetKeyboardState(nullptr));
    if (!keyboardState)
        return false;
    return initGraphics();
}

namespace {

// The scancodes the buttons are bound to are SDL's.
static_assert(BUTTON_SCANCODES[0] == SDL_SCANCODE_LEFT && BUTTON_SCANCODES[1] == SDL_SCANCODE_RIGHT &&
              BUTTON_SCANCODES[2] == SDL_SCANCODE_UP && BUTTON_SCANCODES[3] == SDL_SCANCODE_DOWN &&
              BUTTON_SCANCODES[4] == SDL_SCANCODE_RETURN && BUTTON_SCANCODES[5] == SDL_SCANCODE_LCTRL &&
              BUTTON_SCANCODES[6] == SDL_SCANCODE_LSHIFT && BUTTON_SCANCODES[7] == SDL_SCANCODE_Z &&
              BUTTON_SCANCODES[8] == SDL_SCANCODE_X);

} // namespace

void toggleFullScreen()
{
    if (!mainWindow)
        return;
    if (isWindowed) {
        isWindowed = false;
        SDL_SetWindowFullscreen(mainWindow, true);
        SDL_HideCursor();
    } else {
        isWindowed = true;
        SDL_SetWindowFullscreen(mainWindow, false);
        SDL_ShowCursor();
    }
}

void shutdownVideo()
{
    for (int slot : RELEASE_ORDER)
        releaseTexture(textures[slot]);
    if (glContext) {
        SDL_GL_DestroyContext(glContext);
        glContext = nullptr;
    }
    SDL_Quit();
    // SDL_Quit closed the window with the rest of the video subsystem.
    mainWindow = nullptr;
}
