// Texture slots and the PNG loader.
#pragma once

#include <cstdint>
#include <memory>

#include "assets/image_decode.h"

struct Texture {
    uint32_t glName = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// An empty slot means "draw untextured".
using TextureSlot = std::unique_ptr<Texture>;

constexpr int TEXTURE_SLOTS = 14;
constexpr int LEVEL_TEXTURE_SLOTS = 10;
constexpr int LEVEL_TEXTURES_LOADED = 6;

constexpr int TEX_RING = 0;
constexpr int TEX_SPRING = 1;
constexpr int TEX_SPARKLE = 2;
constexpr int TEX_SHADOW = 3;
constexpr int TEX_MENU_TEXT = 4;
constexpr int TEX_LOGO = 5;
constexpr int TEX_CHARACTER = 7;
constexpr int TEX_BACKGROUND = 8;

extern TextureSlot textures[TEXTURE_SLOTS];
extern TextureSlot levelTextures[LEVEL_TEXTURE_SLOTS];

// Needs a current OpenGL context. On success the slot's previous texture is
// deleted and replaced; a file that cannot be read, or that decodeRgbaImage
// refuses, leaves the slot exactly as it was. The new texture stays bound.
void loadTexture(TextureSlot& slot, const char* name, bool mipmaps);
void releaseTexture(TextureSlot& slot);
void loadMenuTextTexture();
void loadLevelTextures();

// Empties every slot without calling OpenGL: for tests, once the context that
// owned the texture names is gone.
void resetTextureSlots();
