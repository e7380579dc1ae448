#include "assets/angles.h"
#include "game/animation.h"
#include "game/model.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/transform.h"
#include "title/title_screen.h"

namespace {

constexpr float BACKGROUND_TURN = 0.005f;
constexpr float BACKGROUND_DEPTH = 20.0f;

// The low byte of trunc(angle x 128): a full turn sweeps the speed byte
// through three wraps.
uint8_t previewSpeed(float angle)
{
    return static_cast<uint8_t>(static_cast<int32_t>(angle * 128.0f) & 0xFF);
}

} // namespace

void drawTitleScene()
{
    clearScreen(0);
    backgroundAngle += BACKGROUND_TURN;
    if (backgroundAngle > TWO_PI)
        backgroundAngle = 0.0f;

    setRenderMode(RENDER_DEPTH_OFF);
    objectMatrix = identityMatrix;
    buildRotationY(backgroundAngle);
    multiplyMatrix(objectMatrix, workMatrix);
    buildTranslation(0.0f, 0.0f, BACKGROUND_DEPTH);
    multiplyMatrix(objectMatrix, workMatrix);
    setMatrix(MATRIX_MODEL, objectMatrix);
    drawTitleModel(0);

    setRenderMode(RENDER_DEPTH_ON);
    objectMatrix = identityMatrix;
    buildTranslation(0.0f, 0.0f, logoZ);
    multiplyMatrix(objectMatrix, workMatrix);
    setMatrix(MATRIX_MODEL, objectMatrix);
    drawTitleModel(1);
}

void drawTitleModel(int32_t which)
{
    applyMaterial(sceneMaterial);
    if (which == 0) {
        bindTexture(textures[TEX_BACKGROUND].get());
        drawModel(models[MODEL_BACKGROUND]);
        return;
    }
    bindTexture(textures[TEX_LOGO].get());
    drawModel(models[MODEL_LOGO]);
}

void stepLogo()
{
    if (titleTimer <= 30 || approachProgress >= 160.0f)
        return;
    approachStep += 0.01f;
    logoSpeed += 0.02f;
    approachProgress += approachStep;
    logoZ += logoSpeed * 0.5f;
}

void previewAnimation(uint8_t clip, float angle)
{
    setAnimation(clip);
    if (clip == ANIM_WALK)
        characterAnimation.clips[ANIM_WALK].playSpeed = previewSpeed(angle);
    if (clip == ANIM_ROLL) {
        rollSpin += angle * -0.3f;
        if (rollSpin < 0.0f)
            rollSpin = TWO_PI;
        characterAnimation.clips[ANIM_ROLL].playSpeed = previewSpeed(angle);
    }
}
