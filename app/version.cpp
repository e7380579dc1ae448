/*
 * Builds the version line from compile-time constants, so it names the SDL headers' version, not
 * the loaded library's.
 */
#include <string>

#include "app/options.h"
#include "app/sdl.h"

std::string versionText()
{
    return std::string(GAME_NAME) + " " + GAME_VERSION + " (built with SDL " + std::to_string(SDL_MAJOR_VERSION) +
           "." + std::to_string(SDL_MINOR_VERSION) + "." + std::to_string(SDL_MICRO_VERSION) + ")\n";
}
