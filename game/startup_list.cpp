/*
 * Keeps the start-up files in one constant table and loads them by walking it from top to bottom,
 * with each row's kind choosing the loader. The first failure ends the walk, so character playback
 * starts only once every model and animation has loaded. A caller that walks the table itself gets
 * it from startupLoads and has to finish with finishStartupList.
 */
#include "game/startup_list.h"

#include "game/animation.h"
#include "game/model.h"
#include "game/texture_slots.h"

namespace {

using Kind = StartupLoadKind;

// Model rows spell out -1 for the slot only to reach the pointer field behind it; the animation
// row leaves both at their defaults.
const StartupLoad STARTUP_LOADS[] = {
    {Kind::Texture, "Data/Levels/TestZone/BG.png", TEX_BACKGROUND},
    {Kind::Texture, "Data/Characters/Kivra.png", TEX_CHARACTER},
    {Kind::Texture, "Data/Title/Logo.png", TEX_LOGO},
    {Kind::Texture, "Data/Objects/Shadow.png", TEX_SHADOW},
    {Kind::Model, "Data/Title/Logo.tmf", -1, &models[MODEL_LOGO]},
    {Kind::Model, "Data/Levels/TestZone/BG.tmf", -1, &models[MODEL_BACKGROUND]},
    // Two independent copies: the rest pose is the skinning source, the posed
    // copy is rewritten every animated frame.
    {Kind::Model, "Data/Characters/Kivra.tmf", -1, &characterRestModel},
    {Kind::Model, "Data/Characters/Kivra.tmf", -1, &characterPosedModel},
    {Kind::Model, "Data/Characters/Ball.tmf", -1, &ballModel},
    {Kind::Animation, "Data/Characters/Kivra.ani"},
    {Kind::Model, "Data/Objects/General/Ring.tmf", -1, &models[MODEL_RING]},
    {Kind::Texture, "Data/Objects/General/Ring.png", TEX_RING},
    {Kind::Model, "Data/Objects/General/Spring.tmf", -1, &models[MODEL_SPRING]},
    {Kind::Texture, "Data/Objects/General/Spring.png", TEX_SPRING},
    {Kind::Texture, "Data/Objects/General/Sparkle.png", TEX_SPARKLE},
};

} // namespace

bool loadStartupItem(const StartupLoad& load)
{
    if (load.kind == Kind::Texture)
        return true;
    // The pointer is dereferenced unchecked, so every Model row must name a target.
    if (load.kind == Kind::Model)
        return loadModel(*load.model, load.name);
    // Any kind left over here is taken as an animation, so a new kind needs its own branch above.
    if (!loadAnimation(load.name))
        return false;
    prepareAnimation();
    return true;
}

void finishStartupList() { startCharacterPlayback(); }

bool loadStartupList()
{
    for (const StartupLoad& load : STARTUP_LOADS) {
        if (!loadStartupItem(load))
            return false;
    }
    finishStartupList();
    return true;
}

const StartupLoad* startupLoads(int& count)
{
    // Derived from the array, so an added row is counted without further change.
    count = static_cast<int>(sizeof STARTUP_LOADS / sizeof STARTUP_LOADS[0]);
    return STARTUP_LOADS;
}
