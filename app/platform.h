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

// After SDL's gamepads have started: keeps the system's XInput library in
// the process until it ends (Windows; nothing elsewhere). SDL unloads it
// again when it quits, but XInput's own background thread may still be
// running in it then, and runs into unmapped code (wine's, seen as a page
// fault at a fixed address inside the unloaded library).
void keepGamepadLibraryLoaded();
