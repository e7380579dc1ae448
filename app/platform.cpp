#include "app/platform.h"

#include <cstdlib>

#include "app/sdl.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32

void selectHeadlessVideo() {}

uint32_t headlessWindowFlags() { return SDL_WINDOW_HIDDEN; }

void prepareGamepads()
{
    // Wine's ntdll alone exports its version.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll && GetProcAddress(ntdll, "wine_get_version"))
        SDL_SetHint(SDL_HINT_XINPUT_ENABLED, "0");
}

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

void prepareGamepads() {}

#endif
