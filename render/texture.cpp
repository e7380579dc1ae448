#include "render/texture.h"

#include <string>
#include <vector>

#include "assets/image_decode.h"
#include "modding/data_file.h"
#include "game/startup_list.h"
#include "render/texture_prefetch.h"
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
const char* const MENU_TEXT_NAME = "Data/Title/MText.png";
}

void loadTexture(TextureSlot& slot, const char* name, bool mipmaps)
{
    // A missing texture leaves its slot empty; one that is there but cannot
    // be read (too large, a FIFO) is a data error.
    std::vector<uint8_t> bytes;
    if (!readOptionalDataFile(name, bytes))
        return;
    RgbaImage image;
    if (!takePrefetchedImage(name, bytes, image) && !decodeRgbaImage(bytes.data(), bytes.size(), image))
        return;

    // Only a successful decode replaces the slot, and the texture it held is
    // deleted first, so reloading the menu font on F2 and F4 leaks nothing.
    releaseTexture(slot);
    slot = std::make_unique<Texture>();
    slot->width = image.width;
    slot->height = image.height;
    slot->opaque = true;
    for (size_t i = 3; i < image.pixels.size() && slot->opaque; i += 4)
        slot->opaque = image.pixels[i] == 255;
    slot->glName = uploadTexture(image.pixels.data(), image.width, image.height, mipmaps);
}

void releaseTexture(TextureSlot& slot)
{
    if (!slot)
        return;
    deleteTexture(slot->glName);
    slot->glName = 0;
    slot.reset();
}

bool textureKeepsAlpha(const Texture* texture)
{
    // bindTexture turns texturing off for no texture or an unnamed one.
    return !texture || texture->glName == 0 || texture->opaque;
}

void loadMenuTextTexture()
{
    loadTexture(textures[TEX_MENU_TEXT], MENU_TEXT_NAME, false);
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

std::vector<std::string> levelAndMenuTextureNames()
{
    std::vector<std::string> names(LEVEL_TEXTURE_NAMES, LEVEL_TEXTURE_NAMES + LEVEL_TEXTURES_LOADED);
    names.push_back(MENU_TEXT_NAME);
    return names;
}

void prefetchStartupTextures()
{
    std::vector<std::string> names;
    int count = 0;
    const StartupLoad* loads = startupLoads(count);
    for (int i = 0; i < count; ++i) {
        if (loads[i].kind == StartupLoadKind::Texture)
            names.push_back(loads[i].name);
    }
    const std::vector<std::string> later = levelAndMenuTextureNames();
    names.insert(names.end(), later.begin(), later.end());
    startTexturePrefetch(std::move(names));
}

void resetTextureSlots()
{
    for (TextureSlot& slot : textures)
        slot.reset();
    for (TextureSlot& slot : levelTextures)
        slot.reset();
}
