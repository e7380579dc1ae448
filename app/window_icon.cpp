/*
 * Decodes the embedded PNG into RGBA pixels and hands them to SDL through a short-lived surface.
 */
#include "app/window_icon.h"

#include "app/sdl.h"
#include "assets/image_decode.h"

bool setWindowIcon(SDL_Window* window)
{
    RgbaImage icon;
    if (!decodeRgbaImage(WINDOW_ICON_PNG, WINDOW_ICON_PNG_SIZE, icon))
        return false;
    // The surface borrows `icon`'s pixels, so `icon` must outlive it.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(icon.width, icon.height, SDL_PIXELFORMAT_RGBA32, icon.pixels.data(), icon.width * 4);
    if (!surface)
        return false;
    const bool set = SDL_SetWindowIcon(window, surface);
    SDL_DestroySurface(surface);
    return set;
}
