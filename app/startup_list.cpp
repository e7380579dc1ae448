// The models, the character animation and the object textures, in the order
// the start-up loads them.
#include "app/app.h"
#include "game/animation.h"
#include "game/model.h"
#include "render/texture.h"

bool loadAssets()
{
    if (!loadModel(models[MODEL_LOGO], "Data/Title/Logo.tmf"))
        return false;
    if (!loadModel(models[MODEL_BACKGROUND], "Data/Levels/TestZone/BG.tmf"))
        return false;
    // Two independent copies: the rest pose is the skinning source, the posed
    // copy is rewritten every animated frame.
    if (!loadModel(characterRestModel, "Data/Characters/Kivra.tmf"))
        return false;
    if (!loadModel(characterPosedModel, "Data/Characters/Kivra.tmf"))
        return false;
    if (!loadModel(ballModel, "Data/Characters/Ball.tmf"))
        return false;
    if (!loadAnimation("Data/Characters/Kivra.ani"))
        return false;
    prepareAnimation();
    if (!loadModel(models[MODEL_RING], "Data/Objects/General/Ring.tmf"))
        return false;
    loadTexture(textures[TEX_RING], "Data/Objects/General/Ring.png", false);
    if (!loadModel(models[MODEL_SPRING], "Data/Objects/General/Spring.tmf"))
        return false;
    loadTexture(textures[TEX_SPRING], "Data/Objects/General/Spring.png", false);
    loadTexture(textures[TEX_SPARKLE], "Data/Objects/General/Sparkle.png", false);

    startCharacterPlayback();
    return true;
}
