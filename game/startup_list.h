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

// Loads one model or the animation of the list; a texture is the renderer's
// and is passed over here. False when the file cannot be used (it has been
// reported).
bool loadStartupItem(const StartupLoad& load);
// After the whole list: the character's playback starts.
void finishStartupList();

// Walks the list in order without GL: textures are passed over. Stops at the
// first model or animation that cannot be used and returns false. The
// application walks the same list itself, uploading the textures in their
// places.
bool loadStartupList();

// The list itself, for tests that check what it holds.
const StartupLoad* startupLoads(int& count);
