#include "app/app.h"
#include "app/allocator.h"
#include "app/button_keys.h"
#include "app/gamepads.h"
#include "app/platform.h"
#include "app/run_session.h"
#include "app/settings.h"
#include "app/startup_timing.h"
#include "app/window_icon.h"
#include "game/game_frame.h"
#include "render/gl_features.h"
#include "render/gl_state.h"
#include "render/texture.h"
#include "render/model_buffers.h"

#include <cstdint>
#include <cstring>

namespace {

// The drivers SDL falls back to when no display answers: their windows
// are never seen.
constexpr const char* WINDOWLESS_DRIVERS[] = {"offscreen", "dummy", "evdev"};

// True when `list`, a driver hint's comma-separated names, holds `driver`.
bool namesDriver(const char* list, const char* driver)
{
    if (!list)
        return false;
    const size_t length = std::strlen(driver);
    for (const char* at = list; *at != '\0';) {
        const char* end = std::strchr(at, ',');
        const size_t size = end ? static_cast<size_t>(end - at) : std::strlen(at);
        if (size == length && SDL_strncasecmp(at, driver, length) == 0)
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

// Released at shutdown in this order; the level textures and the object
// textures below slot 3 stay until the process ends.
constexpr int RELEASE_ORDER[] = {9, 10, 11, 12, 13, 6, 7, 8, 5, 4, 3};

constexpr int32_t BASE_SCREEN_HEIGHT = 240;

void* glProcAddress(const char* name)
{
    return reinterpret_cast<void*>(SDL_GL_GetProcAddress(name));
}

// An OpenGL without what the drawing needs (Windows' own GDI renderer is
// 1.1) ends the start-up as a window that cannot be made: the box and stderr
// name the missing feature.
bool checkGlContext()
{
    const GlContextCheck check = prepareGlFunctions(glProcAddress);
    if (check.missing.empty())
        return true;
    const char* need = "which Zephyro 3D needs; a newer graphics driver may have it.";
    // The box does not wrap its lines: they are broken here, the context's
    // long name last.
    const std::string box = "This computer's OpenGL lacks " + check.missing + ",\n" + need + "\n\n" + check.context;
    if (!runSessionHeadless())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, GL_ERROR_TITLE, box.c_str(), mainWindow);
    SDL_SetError("This computer's %s lacks %s, %s", check.context.c_str(), check.missing.c_str(), need);
    return false;
}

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
    // SDL would make a window of one pixel instead, which runs unseen.
    if (width < 1 || height < 1) {
        windowWidth = 0;
        windowHeight = 0;
        SDL_SetError("a window of %lld x %lld pixels (WindowScale %d, ScreenWidth %d) is too small",
                     static_cast<long long>(width), static_cast<long long>(height), static_cast<int>(windowScale),
                     static_cast<int>(screenWidth));
        return false;
    }
    windowWidth = static_cast<int32_t>(width);
    windowHeight = static_cast<int32_t>(height);
    return true;
}

bool videoDriverShowsWindows(std::string& driver)
{
    const char* current = SDL_GetCurrentVideoDriver();
    driver = current ? current : "";
    bool windowless = false;
    for (const char* name : WINDOWLESS_DRIVERS)
        windowless = windowless || SDL_strcasecmp(driver.c_str(), name) == 0;
    if (!windowless)
        return true;
    // SDL3 reads SDL_VIDEO_DRIVER, SDL2 SDL_VIDEODRIVER; --headless sets both.
    return namesDriver(SDL_GetHint("SDL_VIDEO_DRIVER"), driver.c_str()) ||
           namesDriver(SDL_GetHint("SDL_VIDEODRIVER"), driver.c_str());
}

bool openWithoutDrawing()
{
    if (!computeWindowSize())
        return false;
    // The game frame then only steps (with its scene view), and nothing
    // would be presented.
    setFramePresenter(nullptr);
    setPresentHook(nullptr);
    return connectKeyboard();
}

bool connectKeyboard()
{
    // SDL3's array holds bools, SDL2's Uint8s: one byte each, 0 or 1, read
    // as bytes. The buttons read it through the controls (app/button_keys.h).
    static_assert(sizeof *SDL_GetKeyboardState(nullptr) == sizeof(KeyState));
    physicalKeys = reinterpret_cast<const KeyState*>(SDL_GetKeyboardState(nullptr));
    if (!physicalKeys)
        return false;
    updateButtonKeys();
    connectButtonKeys(true);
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
    if (runSessionHeadless())
        flags |= headlessWindowFlags();
    mainWindow = SDL_CreateWindow(WINDOW_TITLE, windowWidth, windowHeight, flags);
    if (!mainWindow)
        return false;
    // A window manager without it shows a generic icon: not worth stopping for.
    setWindowIcon(mainWindow);
    markStartupPhase("window");
    glContext = SDL_GL_CreateContext(mainWindow);
    if (!glContext)
        return false;
    markStartupPhase("OpenGL context");
    if (!checkGlContext())
        return false;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    if (borderless)
        SDL_SetWindowBordered(mainWindow, false);
    if (!connectKeyboard())
        return false;
    const bool ready = initGraphics();
    markStartupPhase("OpenGL state");
    return ready;
}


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
        // Without a window manager the window gets its size back, but SDL
        // keeps the screen's as the window's; the window cannot be resized,
        // so its size is set again, which SDL then knows.
        SDL_SetWindowSize(mainWindow, windowWidth, windowHeight);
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
        forgetGlFunctions();
    }
    closeGamepads();
    resetButtonKeys();
    SDL_Quit();
    // SDL_Quit closed the window with the rest of the video subsystem.
    mainWindow = nullptr;
}
