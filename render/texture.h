// Texture slots and the PNG loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/image_decode.h"
#include "game/texture_slots.h"

struct Texture {
    uint32_t glName = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Every texel's alpha is 255, so it hides what is behind it wherever the
    // colour's alpha is one too (see setOpaqueDraws).
    bool opaque = false;
};

// An empty slot means "draw untextured".
using TextureSlot = std::unique_ptr<Texture>;

constexpr int TEXTURE_SLOTS = 14;
constexpr int LEVEL_TEXTURE_SLOTS = 10;
constexpr int LEVEL_TEXTURES_LOADED = 6;

static_assert(TEX_RING < TEXTURE_SLOTS && TEX_SPRING < TEXTURE_SLOTS && TEX_SPARKLE < TEXTURE_SLOTS &&
              TEX_SHADOW < TEXTURE_SLOTS && TEX_MENU_TEXT < TEXTURE_SLOTS && TEX_LOGO < TEXTURE_SLOTS &&
              TEX_CHARACTER < TEXTURE_SLOTS && TEX_BACKGROUND < TEXTURE_SLOTS);

extern TextureSlot textures[TEXTURE_SLOTS];
extern TextureSlot levelTextures[LEVEL_TEXTURE_SLOTS];

// Needs a current OpenGL context. On success the slot's previous texture is
// deleted and replaced; a file that cannot be read, or that decodeRgbaImage
// refuses, leaves the slot exactly as it was. The new texture stays bound.
void loadTexture(TextureSlot& slot, const char* name, bool mipmaps);
void releaseTexture(TextureSlot& slot);
// Whether drawing with this texture bound (null: untextured) keeps the
// colour's alpha.
bool textureKeepsAlpha(const Texture* texture);
void loadMenuTextTexture();
void loadLevelTextures();
// The files the two loads above read, in their order: the level's textures,
// then the menu font.
std::vector<std::string> levelAndMenuTextureNames();
// Starts decoding, on a second thread, every PNG file the start-up loads (its
// list's, the level's and the menu font), so that the loads above find them
// decoded (render/texture_prefetch.h); stopTexturePrefetch ends it.
void prefetchStartupTextures();

// Empties every slot without calling OpenGL: for tests, once the context that
// owned the texture names is gone.
void resetTextureSlots();
