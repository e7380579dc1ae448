#include "app/platform.h"

#include <cstdlib>

#include "app/sdl.h"

#ifdef _WIN32

void selectHeadlessVideo() {}

uint32_t headlessWindowFlags() { return SDL_WINDOW_HIDDEN; }

#else

void selectHeadlessVideo()
{
    // No display is wanted either, so that nothing (not even an error box)
    // opens a window on a desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

uint32_t headlessWindowFlags() { return 0; }

#endif
