// What one drain of SDL's event queue saw, as values. The loop hands them to
// the run session, which records them, or drops the keyboard's F2 and F4
// while a replay supplies its own, and then applies what is left. Gamepads
// plugged in or pulled out are opened and closed by the drain itself.
#pragma once

#include <cstdint>
#include <vector>

enum class PassEventKind : uint8_t { Quit, GlobalKey, PixelSize };

struct PassEvent {
    PassEventKind kind = PassEventKind::Quit;
    // GlobalKey: Escape, F2 or F4 as a replay file codes its presses
    // (REPLAY_PRESS_*), so that recorded and live presses are one thing.
    uint8_t press = 0;
    // PixelSize: the drawable's new size in pixels.
    int32_t width = 0;
    int32_t height = 0;
};

using PassEvents = std::vector<PassEvent>;

// Drains SDL's queue and returns the window's close, the global key presses
// and the pixel-size changes in the order they came; every other event but
// the gamepads' is dropped. Keys are matched on the key code and repeats count
// as fresh presses, so holding F4 keeps toggling.
PassEvents pumpEvents();
