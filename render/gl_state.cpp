#include "render/gl_state.h"

#include "app/settings.h"
#include "assets/angles.h"
#include "render/gl.h"
#include "render/model_buffers.h"
#include "render/texture.h"
#include "render/transform.h"

Material sceneMaterial = {};

namespace {
// The alpha test and the blend function change one operand at a time, so the
// other operand is remembered here rather than read back from OpenGL.
GLenum alphaFunction = GL_ALWAYS;
GLfloat alphaReference = 0.0f;
GLenum blendSource = GL_ONE;
GLenum blendDestination = GL_ZERO;
// A capability as asked for and as OpenGL has it. Blending and the alpha
// test are left off while they can change no pixel, since the rasteriser
// still pays for them; OpenGL is told only of changes.
struct Switch {
    bool requested = false;
    bool applied = false;
};
Switch blend;
Switch alphaTest;
bool opaqueDraws = false; // see setOpaqueDraws
bool skipNoOps = true;    // see setNoOpStateSkipped

constexpr float BYTE_TO_UNIT = 0.003921569f;

void setEnabled(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Blend factor codes; false for a code with no factor.
bool blendFactorOf(int32_t code, GLenum& factor)
{
    switch (code) {
    case 1: factor = GL_ZERO; return true;
    case 2: factor = GL_ONE; return true;
    case 5: factor = GL_SRC_ALPHA; return true;
    case 6: factor = GL_ONE_MINUS_SRC_ALPHA; return true;
    default: return false;
    }
}

// `force` tells OpenGL even when the cache says it knows, undoing a change
// made behind the cache's back.
void applySwitch(GLenum capability, Switch& state, bool noOp, bool force)
{
    const bool on = state.requested && !(skipNoOps && noOp);
    if (on == state.applied && !force)
        return;
    setEnabled(capability, on);
    state.applied = on;
}

void applyBlend(bool force)
{
    // This function writes a fragment of alpha one as it is; blending it
    // only reads back the pixel under it.
    const bool copiesOpaque = blendSource == GL_SRC_ALPHA && blendDestination == GL_ONE_MINUS_SRC_ALPHA;
    applySwitch(GL_BLEND, blend, opaqueDraws && copiesOpaque, force);
}

void applyAlphaTest(bool force)
{
    // A fragment's alpha lies in 0-1. A test every fragment passes keeps the
    // rasteriser from testing depth before shading.
    const bool passesAll = alphaFunction == GL_ALWAYS || (alphaFunction == GL_GEQUAL && alphaReference <= 0.0f) ||
                           (alphaFunction == GL_LEQUAL && alphaReference >= 1.0f);
    applySwitch(GL_ALPHA_TEST, alphaTest, passesAll, force);
}
}

bool initGraphics()
{
    // A new context: buffers made in an earlier one are gone with it.
    forgetModelBuffers();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);

    const GLfloat noAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);

    identityMatrix = IDENTITY_MATRIX;
    setMatrix(MATRIX_MODEL, identityMatrix);
    viewMatrix = identityMatrix;
    setMatrix(MATRIX_VIEW, viewMatrix);

    projectionMatrix = Matrix{};
    buildPerspective(projectionMatrix, QUARTER_PI, 240.0f / static_cast<float>(screenWidth), 1.0f, 1000.0f);

    // Sent while the modelview matrix is identity, so the light's direction is
    // fixed in eye space and follows the camera.
    const GLfloat lightAmbient[4] = {0.45f, 0.45f, 0.45f, 0.0f};
    const GLfloat lightDiffuse[4] = {0.8f, 0.8f, 0.8f, 0.0f};
    const GLfloat lightSpecular[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    const GLfloat lightPosition[4] = {0.0f, 0.9f, -0.1f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT0);

    sceneMaterial = Material{{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 1.0f, 0.25f}, 80.0f};

    setMatrix(MATRIX_PROJECTION, projectionMatrix);
    glEnable(GL_DITHER);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);

    // Greater-or-equal 0 passes every fragment until a reference is raised.
    alphaTest.requested = true;
    setRenderState(RS_ALPHA_REF, 0);
    setRenderState(RS_ALPHA_FUNC, 7);
    applyAlphaTest(true);

    opaqueDraws = false;
    blend.requested = true;
    setRenderState(RS_BLEND_SRC, 5);
    setRenderState(RS_BLEND_DST, 6);
    applyBlend(true);
    return true;
}

void applyMaterial(const Material& material)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    // Unlit draws take the current colour instead of the material.
    glColor4fv(material.diffuse);
}

void setRenderState(int32_t code, int32_t value)
{
    const bool on = value != 0;
    switch (code) {
    case RS_LIGHTING:
        setEnabled(GL_LIGHTING, on);
        break;
    case RS_DEPTH_TEST:
        setEnabled(GL_DEPTH_TEST, on);
        break;
    case RS_ALPHA_FUNC:
        // A comparison code outside 1-8 keeps the cached function.
        if (value >= 1 && value <= 8)
            alphaFunction = GL_NEVER + static_cast<GLenum>(value - 1);
        glAlphaFunc(alphaFunction, alphaReference);
        applyAlphaTest(false);
        break;
    case RS_ALPHA_REF:
        alphaReference = static_cast<float>(value) * BYTE_TO_UNIT;
        glAlphaFunc(alphaFunction, alphaReference);
        applyAlphaTest(false);
        break;
    case RS_BLEND_SRC:
    case RS_BLEND_DST:
        // An unknown factor code keeps both factors and just applies them again.
        blendFactorOf(value, code == RS_BLEND_SRC ? blendSource : blendDestination);
        glBlendFunc(blendSource, blendDestination);
        applyBlend(false);
        break;
    case RS_SEPARATE_SPECULAR:
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
        break;
    case RS_BLEND:
        blend.requested = on;
        applyBlend(true);
        break;
    case RS_ALPHA_TEST:
        alphaTest.requested = on;
        applyAlphaTest(true);
        break;
    case RS_DITHER:
        setEnabled(GL_DITHER, on);
        break;
    case RS_PERSPECTIVE_HINT:
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, on ? GL_NICEST : GL_FASTEST);
        break;
    default:
        break;
    }
}

void setOpaqueDraws(bool opaque)
{
    opaqueDraws = opaque;
    applyBlend(false);
}

void setNoOpStateSkipped(bool skipped)
{
    skipNoOps = skipped;
    applyBlend(false);
    applyAlphaTest(false);
}

void setTextureMode(int32_t kind, int32_t value)
{
    switch (kind) {
    case TEXMODE_TEXGEN: {
        GLint mode = 0;
        if (value == TEXGEN_NORMAL_MAP)
            mode = GL_NORMAL_MAP;
        else if (value == TEXGEN_OBJECT_LINEAR)
            mode = GL_OBJECT_LINEAR;
        else if (value == TEXGEN_REFLECTION_MAP)
            mode = GL_REFLECTION_MAP;
        if (mode == 0) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            break;
        }
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        break;
    }
    case TEXMODE_MIN_FILTER:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, value == 1 ? GL_NEAREST : GL_LINEAR);
        break;
    case TEXMODE_MAG_FILTER:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, value == 1 ? GL_NEAREST : GL_LINEAR);
        break;
    case TEXMODE_MIP_FILTER:
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, value == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        break;
    default:
        break;
    }
}

void setRenderMode(uint8_t mode)
{
    switch (mode) {
    case RENDER_FLAT:
        setMatrix(MATRIX_MODEL, identityMatrix);
        setMatrix(MATRIX_VIEW, identityMatrix);
        setMatrix(MATRIX_PROJECTION, identityMatrix);
        setRenderState(RS_DEPTH_TEST, 0);
        setRenderState(RS_LIGHTING, 0);
        setRenderState(RS_SEPARATE_SPECULAR, 0);
        break;
    case RENDER_3D:
        setMatrix(MATRIX_MODEL, identityMatrix);
        setMatrix(MATRIX_VIEW, viewMatrix);
        setMatrix(MATRIX_PROJECTION, projectionMatrix);
        setRenderState(RS_DEPTH_TEST, 1);
        setRenderState(RS_LIGHTING, 1);
        setRenderState(RS_SEPARATE_SPECULAR, 0);
        break;
    case RENDER_DEPTH_OFF:
        setRenderState(RS_DEPTH_TEST, 0);
        break;
    case RENDER_DEPTH_ON:
        setRenderState(RS_DEPTH_TEST, 1);
        break;
    default:
        break;
    }
}

void resetRenderStateCache()
{
    alphaFunction = GL_ALWAYS;
    alphaReference = 0.0f;
    blendSource = GL_ONE;
    blendDestination = GL_ZERO;
    blend = Switch{};
    alphaTest = Switch{};
    opaqueDraws = false;
    skipNoOps = true;
    sceneMaterial = {};
    forgetModelBuffers();
    setModelBuffersEnabled(true);
}
