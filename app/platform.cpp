#include "app/platform.h"

#include <cstdlib>

#include "app/sdl.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifdef _WIN32

void selectHeadlessVideo() {}

uint32_t headlessWindowFlags() { return SDL_WINDOW_HIDDEN; }

void keepGamepadLibraryLoaded()
{
    // Whichever of them SDL found; a library not loaded is left alone.
    const wchar_t* const names[] = {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"};
    for (const wchar_t* name : names) {
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, name, &module);
    }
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

void keepGamepadLibraryLoaded() {}

#endif
