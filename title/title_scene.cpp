/*
 * Clears the frame and draws the background model, then the logo model over it. Both go through
 * the shared objectMatrix, which is rebuilt from identity for each model and loaded before
 * drawTitleModel draws it.
 */
#include "game/model.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/model_buffers.h"
#include "render/transform.h"
#include "title/title_screen.h"

namespace {

constexpr float BACKGROUND_DEPTH = 20.0f;

} // namespace

void drawTitleScene()
{
    clearScreen(0);
    // The background is drawn with depth off so that the logo, drawn later with depth on, cannot
    // be hidden behind it.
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
        drawStaticModel(models[MODEL_BACKGROUND]);
        return;
    }
    bindTexture(textures[TEX_LOGO].get());
    drawStaticModel(models[MODEL_LOGO]);
}
