// What differs between Linux and Windows in starting SDL's video. Headless
// means SDL's offscreen driver on Linux (Mesa through EGL, no display at
// all); Windows has no EGL, so there the game draws into a hidden window of
// the system's own driver.
#pragma once

#include <cstdint>

// Before SDL starts: the video a headless run uses.
void selectHeadlessVideo();

// The window flags a headless run adds.
uint32_t headlessWindowFlags();
