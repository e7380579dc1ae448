// A gamepad made by SDL's virtual joystick driver: no hardware, but SDL
// announces, maps and reads it like a real one, and it can be pulled out.
// SDL2 (2.24 and later) and SDL3 name the calls differently; this is the
// only test code that cares.
#pragma once

#include "app/sdl.h"

struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
};

#if ZEPHYRO_HAVE_SDL3

inline bool plugVirtualPad(VirtualPad& pad)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = "Zephyro test pad";
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    pad.joystick = id ? SDL_OpenJoystick(id) : nullptr;
    return pad.joystick != nullptr;
}

inline void setPadButton(VirtualPad& pad, SDL_GamepadButton button, bool down)
{
    SDL_SetJoystickVirtualButton(pad.joystick, button, down);
}

inline void setPadAxis(VirtualPad& pad, SDL_GamepadAxis axis, Sint16 value)
{
    SDL_SetJoystickVirtualAxis(pad.joystick, axis, value);
}

inline void unplugVirtualPad(VirtualPad& pad)
{
    const SDL_JoystickID id = SDL_GetJoystickID(pad.joystick);
    SDL_CloseJoystick(pad.joystick);
    SDL_DetachVirtualJoystick(id);
    pad.joystick = nullptr;
}

#else

inline bool plugVirtualPad(VirtualPad& pad)
{
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Zephyro test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    pad.joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    return pad.joystick != nullptr;
}

inline void setPadButton(VirtualPad& pad, SDL_GamepadButton button, bool down)
{
    SDL_JoystickSetVirtualButton(pad.joystick, button, down ? 1 : 0);
}

inline void setPadAxis(VirtualPad& pad, SDL_GamepadAxis axis, Sint16 value)
{
    SDL_JoystickSetVirtualAxis(pad.joystick, axis, value);
}

// SDL2 detaches by device index, which moves when another pad goes first.
inline void unplugVirtualPad(VirtualPad& pad)
{
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); index++) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            return;
        }
    }
}

#endif
