// The one place that includes SDL. The code is written against SDL3's names;
// where only SDL2 is installed (Debian 12), the few calls, constants and
// events the game uses are mapped onto SDL2 here (gamepads onto SDL2's game
// controllers). Nothing else includes SDL.
#pragma once

#if ZEPHYRO_HAVE_SDL3

#include <SDL3/SDL.h>

// Pixel size of the window after a SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED event.
inline bool isPixelSizeEvent(const SDL_Event& event) { return event.type == SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED; }
inline void readPixelSizeEvent(const SDL_Event& event, int* width, int* height)
{
    *width = event.window.data1;
    *height = event.window.data2;
}
inline SDL_Keycode keyCodeOf(const SDL_Event& event) { return event.key.key; }
// A key-down event as the keyboard would send it (tests push these).
inline SDL_Event keyDownEvent(SDL_Keycode key)
{
    SDL_Event event = {};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.key = key;
    return event;
}
// Opens the gamepad a SDL_EVENT_GAMEPAD_ADDED event announces.
inline SDL_Gamepad* openGamepadOfEvent(const SDL_Event& event) { return SDL_OpenGamepad(event.gdevice.which); }

// The sound output: 16-bit stereo fed step by step; null when no device opens.
using AudioOut = SDL_AudioStream;
inline AudioOut* openAudioOut(int rate)
{
    const SDL_AudioSpec wanted = {SDL_AUDIO_S16, 2, rate};
    AudioOut* out = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &wanted, nullptr, nullptr);
    if (out && !SDL_ResumeAudioStreamDevice(out)) {
        SDL_DestroyAudioStream(out);
        return nullptr;
    }
    return out;
}
inline bool queueAudioOut(AudioOut* out, const void* data, int bytes) { return SDL_PutAudioStreamData(out, data, bytes); }
inline int queuedAudioOut(AudioOut* out) { return SDL_GetAudioStreamQueued(out); }
inline void closeAudioOut(AudioOut* out) { SDL_DestroyAudioStream(out); }

#else

#include <SDL.h>

#define SDL_MICRO_VERSION SDL_PATCHLEVEL

#define SDL_EVENT_QUIT SDL_QUIT
#define SDL_EVENT_KEY_DOWN SDL_KEYDOWN
#define SDL_EVENT_GAMEPAD_ADDED SDL_CONTROLLERDEVICEADDED
#define SDL_EVENT_GAMEPAD_REMOVED SDL_CONTROLLERDEVICEREMOVED
#define SDL_INIT_GAMEPAD SDL_INIT_GAMECONTROLLER

#define SDL_HINT_VIDEO_DRIVER SDL_HINT_VIDEODRIVER

// SDL3 does not start its video on a screen of 256 palettized colours; SDL2
// starts (reporting the screen's format as 8-bit or unknown) and then finds
// no OpenGL visual for the window. Failing here as SDL3 does gives the player
// the same box and exit on both.
inline bool SDL_Init_3(Uint32 flags)
{
    if (SDL_Init(flags) != 0)
        return false;
    if (!(flags & SDL_INIT_VIDEO))
        return true;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) > 8)
            return true;
    }
    SDL_QuitSubSystem(flags);
    SDL_SetError("Palettized video modes are no longer supported");
    return false;
}
#define SDL_Init SDL_Init_3

inline SDL_Window* SDL_CreateWindow_3(const char* title, int w, int h, Uint32 flags)
{
    // SDL3's full screen is a desktop-resolution one.
    if (flags & SDL_WINDOW_FULLSCREEN)
        flags = (flags & ~static_cast<Uint32>(SDL_WINDOW_FULLSCREEN)) | SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags);
}
#define SDL_CreateWindow SDL_CreateWindow_3

inline bool SDL_SetWindowBordered_3(SDL_Window* window, bool bordered)
{
    SDL_SetWindowBordered(window, bordered ? SDL_TRUE : SDL_FALSE);
    return true;
}
#define SDL_SetWindowBordered SDL_SetWindowBordered_3

inline bool SDL_SetWindowFullscreen_3(SDL_Window* window, bool fullscreen)
{
    return SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}
#define SDL_SetWindowFullscreen SDL_SetWindowFullscreen_3

// The window icon, from RGBA bytes the caller keeps until the surface is gone.
inline SDL_Surface* SDL_CreateSurfaceFrom(int width, int height, Uint32 format, void* pixels, int pitch)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format);
}
#define SDL_DestroySurface SDL_FreeSurface
inline bool SDL_SetWindowIcon_3(SDL_Window* window, SDL_Surface* icon)
{
    SDL_SetWindowIcon(window, icon);
    return true;
}
#define SDL_SetWindowIcon SDL_SetWindowIcon_3

inline bool SDL_HideCursor() { return SDL_ShowCursor(SDL_DISABLE) >= 0; }
inline bool SDL_ShowCursor_3() { return SDL_ShowCursor(SDL_ENABLE) >= 0; }
#define SDL_ShowCursor SDL_ShowCursor_3

inline bool SDL_GL_SetAttribute_3(SDL_GLattr attribute, int value) { return SDL_GL_SetAttribute(attribute, value) == 0; }
#define SDL_GL_SetAttribute SDL_GL_SetAttribute_3

inline bool SDL_GL_DestroyContext(SDL_GLContext context)
{
    SDL_GL_DeleteContext(context);
    return true;
}

inline bool SDL_GL_SetSwapInterval_3(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }
#define SDL_GL_SetSwapInterval SDL_GL_SetSwapInterval_3

inline bool SDL_GL_SwapWindow_3(SDL_Window* window)
{
    SDL_GL_SwapWindow(window);
    return true;
}
#define SDL_GL_SwapWindow SDL_GL_SwapWindow_3

inline bool SDL_PollEvent_3(SDL_Event* event) { return SDL_PollEvent(event) != 0; }
#define SDL_PollEvent SDL_PollEvent_3

inline bool SDL_InitSubSystem_3(Uint32 flags)
{
    // SDL3's gamepad buttons are places (South is the lower face button on
    // every pad); SDL2 would name a Nintendo pad's buttons by their labels.
    if (flags & SDL_INIT_GAMECONTROLLER)
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    return SDL_InitSubSystem(flags) == 0;
}
#define SDL_InitSubSystem SDL_InitSubSystem_3

// SDL2's game controller is SDL3's gamepad, its buttons and axes numbered
// alike (A is South, X is West).
using SDL_Gamepad = SDL_GameController;
enum SDL_GamepadButton {
    SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_EAST, SDL_GAMEPAD_BUTTON_WEST, SDL_GAMEPAD_BUTTON_NORTH,
    SDL_GAMEPAD_BUTTON_BACK, SDL_GAMEPAD_BUTTON_GUIDE, SDL_GAMEPAD_BUTTON_START, SDL_GAMEPAD_BUTTON_LEFT_STICK,
    SDL_GAMEPAD_BUTTON_RIGHT_STICK, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER,
    SDL_GAMEPAD_BUTTON_DPAD_UP, SDL_GAMEPAD_BUTTON_DPAD_DOWN, SDL_GAMEPAD_BUTTON_DPAD_LEFT,
    SDL_GAMEPAD_BUTTON_DPAD_RIGHT,
};
enum SDL_GamepadAxis {
    SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY, SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY,
    SDL_GAMEPAD_AXIS_LEFT_TRIGGER, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER,
};
static_assert(int{SDL_CONTROLLER_BUTTON_A} == SDL_GAMEPAD_BUTTON_SOUTH && int{SDL_CONTROLLER_BUTTON_X} == SDL_GAMEPAD_BUTTON_WEST &&
              int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} == SDL_GAMEPAD_BUTTON_DPAD_RIGHT &&
              int{SDL_CONTROLLER_AXIS_TRIGGERRIGHT} == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
inline bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button)
{
    return SDL_GameControllerGetButton(gamepad, static_cast<SDL_GameControllerButton>(button)) != 0;
}
inline Sint16 SDL_GetGamepadAxis(SDL_Gamepad* gamepad, SDL_GamepadAxis axis)
{
    return SDL_GameControllerGetAxis(gamepad, static_cast<SDL_GameControllerAxis>(axis));
}
inline bool SDL_GamepadConnected(SDL_Gamepad* gamepad) { return SDL_GameControllerGetAttached(gamepad) == SDL_TRUE; }
#define SDL_CloseGamepad SDL_GameControllerClose
// SDL2's added event carries a device index, its removed event an instance id.
inline SDL_Gamepad* openGamepadOfEvent(const SDL_Event& event) { return SDL_GameControllerOpen(event.cdevice.which); }

inline bool SDL_ShowSimpleMessageBox_3(Uint32 flags, const char* title, const char* message, SDL_Window* window)
{
    return SDL_ShowSimpleMessageBox(flags, title, message, window) == 0;
}
#define SDL_ShowSimpleMessageBox SDL_ShowSimpleMessageBox_3

// SDL2 has no pixel-size event: a size change carries window coordinates, so
// the drawable size is read instead.
inline bool isPixelSizeEvent(const SDL_Event& event)
{
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}
inline void readPixelSizeEvent(const SDL_Event& event, int* width, int* height)
{
    SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
    *width = event.window.data1;
    *height = event.window.data2;
    if (window)
        SDL_GL_GetDrawableSize(window, width, height);
}
// SDL2 has no audio stream on a device: its queue of the opened device does
// the same, the device id standing for the stream.
struct AudioOut {
    SDL_AudioDeviceID device;
};
inline AudioOut* openAudioOut(int rate)
{
    SDL_AudioSpec wanted = {};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0)
        return nullptr;
    SDL_PauseAudioDevice(device, 0);
    return new AudioOut{device};
}
inline bool queueAudioOut(AudioOut* out, const void* data, int bytes)
{
    return SDL_QueueAudio(out->device, data, static_cast<Uint32>(bytes)) == 0;
}
inline int queuedAudioOut(AudioOut* out) { return static_cast<int>(SDL_GetQueuedAudioSize(out->device)); }
inline void closeAudioOut(AudioOut* out)
{
    SDL_CloseAudioDevice(out->device);
    delete out;
}
inline SDL_Keycode keyCodeOf(const SDL_Event& event) { return event.key.keysym.sym; }
inline SDL_Event keyDownEvent(SDL_Keycode key)
{
    SDL_Event event = {};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.keysym.sym = key;
    return event;
}

#endif
