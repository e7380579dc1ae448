// The start-up list (game/startup_list.cpp) with its textures uploaded: the
// list and its order are the game's, the texture slots the renderer's. Each
// entry goes where it belongs, in the list's order.
#include "app/app.h"

#include <string>
#include <vector>

#include "game/startup_list.h"
#include "modding/data_file.h"
#include "render/texture.h"

namespace {

// Read for the digest only: a texture's bytes never reach the simulation.
void readTextureFile(const char* name)
{
    std::vector<uint8_t> bytes;
    readOptionalDataFile(name, bytes);
}

// Each texture is uploaded, or without drawing only read.
bool walkStartupList(bool drawing)
{
    int count = 0;
    const StartupLoad* loads = startupLoads(count);
    for (int i = 0; i < count; i++) {
        const StartupLoad& load = loads[i];
        if (load.kind != StartupLoadKind::Texture) {
            if (!loadStartupItem(load))
                return false;
        } else if (drawing) {
            loadTexture(textures[load.textureSlot], load.name, false);
        } else {
            readTextureFile(load.name);
        }
    }
    finishStartupList();
    return true;
}

} // namespace

bool loadAssets() { return walkStartupList(true); }

bool loadAssetsWithoutDrawing() { return walkStartupList(false); }

void readLevelAndMenuTextures()
{
    for (const std::string& name : levelAndMenuTextureNames())
        readTextureFile(name.c_str());
}
