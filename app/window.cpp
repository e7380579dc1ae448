#include "app/app.h"
#include "app/allocator.h"
#include "app/button_keys.h"
#include "app/gamepads.h"
#include "app/settings.h"
#include "app/startup_timing.h"
#include "render/texture.h"
#include "render/gl_state.h"
#include "render/model_buffers.h"

#include <cstdint>

namespace {

// Released at shutdown in this order; the level textures and the object
// textures below slot 3 stay until the process ends.
constexpr int RELEASE_ORDER[] = {9, 10, 11, 12, 13, 6, 7, 8, 5, 4, 3};

constexpr int32_t BASE_SCREEN_HEIGHT = 240;

} // namespace

bool computeWindowSize()
{
    const int64_t width = int64_t{windowScale} * screenWidth;
    const int64_t height = int64_t{windowScale} * BASE_SCREEN_HEIGHT;
    if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX) {
        windowWidth = 0;
        windowHeight = 0;
        SDL_SetError("a window of %lld x %lld pixels (WindowScale %d, ScreenWidth %d) is too large",
                     static_cast<long long>(width), static_cast<long long>(height), static_cast<int>(windowScale),
                     static_cast<int>(screenWidth));
        return false;
    }
    windowWidth = static_cast<int32_t>(width);
    windowHeight = static_cast<int32_t>(height);
    return true;
}

bool connectKeyboard()
{
    isRunning = true;
    // SDL3's array holds bools, SDL2's Uint8s: one byte each, 0 or 1, read
    // as bytes. The buttons read it through the controls (app/button_keys.h).
    static_assert(sizeof *SDL_GetKeyboardState(nullptr) == sizeof(KeyState));
    physicalKeys = reinterpret_cast<const KeyState*>(SDL_GetKeyboardState(nullptr));
    if (!physicalKeys)
        return false;
    updateButtonKeys();
    keyboardState = buttonKeys;
    return true;
}

bool createWindow()
{
    if (!computeWindowSize())
        return false;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    keepFreedMemoryForDrawing();

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!isWindowed)
        flags |= SDL_WINDOW_FULLSCREEN;
    mainWindow = SDL_CreateWindow(WINDOW_TITLE, windowWidth, windowHeight, flags);
    if (!mainWindow)
        return false;
    markStartupPhase("window");
    glContext = SDL_GL_CreateContext(mainWindow);
    if (!glContext)
        return false;
    markStartupPhase("OpenGL context");
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    if (borderless)
        SDL_SetWindowBordered(mainWindow, false);
    if (!connectKeyboard())
        return false;
    const bool ready = initGraphics();
    markStartupPhase("OpenGL state");
    return ready;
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
        releaseModelBuffers();
        SDL_GL_DestroyContext(glContext);
        glContext = nullptr;
    }
    closeGamepads();
    resetButtonKeys();
    SDL_Quit();
    // SDL_Quit closed the window with the rest of the video subsystem.
    mainWindow = nullptr;
}
