// Placeholder until the texture loader lands.
#include "assets/texture.h"

TextureSlot textures[TEXTURE_SLOTS];
TextureSlot levelTextures[LEVEL_TEXTURE_SLOTS];

void loadTexture(TextureSlot&, const char*, bool) {}
void releaseTexture(TextureSlot& slot) { slot.reset(); }
void loadMenuTextTexture() {}
void loadLevelTextures() {}
