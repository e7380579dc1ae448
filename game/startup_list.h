// What the start-up loads before the level, in the one order it has always
// loaded it: the scene's four textures, the models, the character animation
// and its playback start, and the object textures. The order is seen from
// outside: the texture names OpenGL hands out and the data digest of a
// recording follow it. The game and the GL-free tests walk this one list.
#pragma once

#include <cstdint>

struct Model;

enum class StartupLoadKind : uint8_t { Texture, Model, Animation };

struct StartupLoad {
    StartupLoadKind kind;
    const char* name;     // the data file
    int textureSlot = -1; // Texture: the slot (TEX_*) it fills
    Model* model = nullptr; // Model: where it is loaded
};

// Loads one texture into its slot; a file that cannot be used leaves the slot
// empty (the list goes on).
using StartupTextureLoader = void (*)(int textureSlot, const char* name);

// Walks the list in order. Textures go to `loadTexture`, or are passed over
// when it is null (a run without GL). Stops at the first model or animation
// that cannot be used (it has been reported) and returns false; after the
// whole list the character's playback starts.
bool loadStartupList(StartupTextureLoader loadTexture);

// The list itself, for tests that check what it holds.
const StartupLoad* startupLoads(int& count);
