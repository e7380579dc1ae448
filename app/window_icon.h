// The window's icon: the desktop icon the build draws (tools/make_icons),
// its 64-pixel PNG carried inside the executable.
#pragma once

#include <cstddef>

struct SDL_Window;

extern const unsigned char WINDOW_ICON_PNG[];
extern const size_t WINDOW_ICON_PNG_SIZE;

// Gives the window the icon. Nothing is drawn with it, so a window manager
// that ignores it (or SDL's offscreen driver) changes nothing else; false
// when SDL refused it, which the game does not treat as an error.
bool setWindowIcon(SDL_Window* window);
