#include "app/no_draw.h"

#include <string>
#include <vector>

#include "app/app.h"
#include "game/game_frame.h"
#include "game/startup_list.h"
#include "modding/data_file.h"
#include "render/present.h"
#include "render/texture.h"

namespace {

// Read for the digest only: a texture's bytes never reach the simulation.
void readTextureFile(const char* name)
{
    std::vector<uint8_t> bytes;
    readOptionalDataFile(name, bytes);
}

} // namespace

bool openWithoutDrawing()
{
    if (!computeWindowSize())
        return false;
    // The game frame then only steps (with its scene view), and nothing
    // would be presented.
    setFramePresenter(nullptr);
    setPresentHook(nullptr);
    return connectKeyboard();
}

bool loadAssetsWithoutDrawing()
{
    int count = 0;
    const StartupLoad* loads = startupLoads(count);
    for (int i = 0; i < count; i++) {
        const StartupLoad& load = loads[i];
        if (load.kind == StartupLoadKind::Texture)
            readTextureFile(load.name);
        else if (!loadStartupItem(load))
            return false;
    }
    finishStartupList();
    return true;
}

void readLevelAndMenuTextures()
{
    for (const std::string& name : levelAndMenuTextureNames())
        readTextureFile(name.c_str());
}
