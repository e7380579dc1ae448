/*
 * Chains other modules' resets, then clears the hook, leaving presentFrame idle until one is
 * installed.
 */
#include "render/render_state.h"

#include "render/gl_state.h"
#include "render/present.h"
#include "render/scene.h"
#include "render/texture.h"
#include "render/transform.h"

void resetRenderState()
{
    resetTransformState();
    resetRenderStateCache();
    resetTextureSlots();
    resetScene();
    setPresentHook(nullptr);
}
