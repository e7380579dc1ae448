// The start-up list (game/startup_list.cpp) with its textures uploaded: the
// list and its order are the game's, the texture slots the renderer's.
#include "app/app.h"
#include "game/startup_list.h"
#include "render/texture.h"

namespace {

void loadStartupTexture(int textureSlot, const char* name)
{
    loadTexture(textures[textureSlot], name, false);
}

} // namespace

bool loadAssets()
{
    return loadStartupList(loadStartupTexture);
}
