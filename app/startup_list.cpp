// The start-up list (game/startup_list.cpp) with its textures uploaded: the
// list and its order are the game's, the texture slots the renderer's. Each
// entry goes where it belongs, in the list's order.
#include "app/app.h"
#include "game/startup_list.h"
#include "render/texture.h"

bool loadAssets()
{
    int count = 0;
    const StartupLoad* loads = startupLoads(count);
    for (int i = 0; i < count; i++) {
        const StartupLoad& load = loads[i];
        if (load.kind == StartupLoadKind::Texture)
            loadTexture(textures[load.textureSlot], load.name, false);
        else if (!loadStartupItem(load))
            return false;
    }
    finishStartupList();
    return true;
}
