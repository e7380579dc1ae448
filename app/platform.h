// What differs between Linux and Windows in starting SDL. Headless means
// SDL's offscreen driver on Linux (Mesa through EGL, no display at all);
// Windows has no EGL, so there the game draws into a hidden window of the
// system's own driver.
#pragma once

#include <cstdint>

// Before SDL starts: the video a headless run uses.
void selectHeadlessVideo();

// The window flags a headless run adds.
uint32_t headlessWindowFlags();

// Before SDL's gamepads start: under wine, SDL is kept from using XInput
// (Windows proper and Linux: nothing). SDL unloads XInput again when it
// quits, but wine's XInput has a thread of its own still running in it
// then, which runs into the unmapped code (a page fault at a fixed address
// inside the unloaded library, now and then); keeping the library loaded
// instead lets that thread break wine's later windows (X BadWindow). The
// pads still work through SDL's raw input and HID drivers.
void prepareGamepads();
