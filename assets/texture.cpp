#include "assets/texture.h"

#include <climits>
#include <stb_image.h>
#include <string>
#include <vector>

#include "modding/data_file.h"
#include "render/texture_upload.h"

TextureSlot textures[TEXTURE_SLOTS];
TextureSlot levelTextures[LEVEL_TEXTURE_SLOTS];

namespace {
const char* const LEVEL_TEXTURE_NAMES[LEVEL_TEXTURE_SLOTS] = {
    "Data/Levels/TestZone/Lev01.png", "Data/Levels/TestZone/Lev02.png", "Data/Levels/TestZone/Lev03.png",
    "Data/Levels/TestZone/Lev04.png", "Data/Levels/TestZone/Lev05.png", "Data/Levels/TestZone/Lev06.png",
    "Data/Levels/TestZone/Lev07.png", "Data/Levels/TestZone/Lev08.png", "Data/Levels/TestZone/Lev09.png",
    "Data/Levels/TestZone/Lev10.png",
};
}

void loadTexture(TextureSlot& slot, const char* name, bool mipmaps)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readDataFile(name, bytes, error) || bytes.size() > INT_MAX)
        return;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Four channels asked for: grey, RGB and palette images all come back RGBA.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels)
        return;
    // Some headers (a bare "P5") decode to an image without pixels.
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        return;
    }

    // Only a successful decode replaces the slot, and the texture it held is
    // deleted first, so reloading the menu font on F2 and F4 leaks nothing.
    releaseTexture(slot);
    slot = std::make_unique<Texture>();
    slot->width = width;
    slot->height = height;
    slot->glName = uploadTexture(pixels, width, height, mipmaps);
    stbi_image_free(pixels);
}

void releaseTexture(TextureSlot& slot)
{
    if (!slot)
        return;
    deleteTexture(slot->glName);
    slot->glName = 0;
    slot.reset();
}

void loadMenuTextTexture()
{
    loadTexture(textures[TEX_MENU_TEXT], "Data/Title/MText.png", false);
    if (!textures[TEX_MENU_TEXT])
        return;
    // The value-mark glyph's cell lies past the bottom edge of the font
    // image; clamping shows the last texel rows, where the font draws the
    // mark, instead of wrapping onto the first row of glyphs.
    clampTextureVertically(textures[TEX_MENU_TEXT]->glName);
}

void loadLevelTextures()
{
    for (int i = 0; i < LEVEL_TEXTURES_LOADED; ++i)
        loadTexture(levelTextures[i], LEVEL_TEXTURE_NAMES[i], true);
}

void resetTextureSlots()
{
    for (TextureSlot& slot : textures)
        slot.reset();
    for (TextureSlot& slot : levelTextures)
        slot.reset();
}
