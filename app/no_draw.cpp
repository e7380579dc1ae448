#include "app/no_draw.h"

#include <string>
#include <vector>

#include "app/app.h"
#include "game/game_frame.h"
#include "game/game_mode.h"
#include "game/startup_list.h"
#include "modding/data_file.h"
#include "render/present.h"
#include "render/texture.h"
#include "title/title_screen.h"

namespace {

// Read for the digest only: a texture's bytes never reach the simulation.
void readTextureFile(const char* name)
{
    std::vector<uint8_t> bytes;
    std::string ignored;
    readDataFile(name, bytes, ignored);
}

void readStartupTexture(int, const char* name) { readTextureFile(name); }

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

bool loadAssetsWithoutDrawing() { return loadStartupList(readStartupTexture); }

void readLevelAndMenuTextures()
{
    for (const std::string& name : levelAndMenuTextureNames())
        readTextureFile(name.c_str());
}

void stepFrameWithoutDrawing()
{
    if (gameMode == MODE_TITLE)
        stepTitle();
    else if (gameMode == MODE_GAME)
        runGameFrame();
}
