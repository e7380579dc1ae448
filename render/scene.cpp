#include "assets/angles.h"
#include "render/scene.h"
#include "render/transform.h"

#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/model.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/probes.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/model_buffers.h"
#include "render/texture.h"
#include "render/view_volume.h"

#include <cmath>

Float3 eyePosition = {0.0f, 0.0f, 0.0f};

namespace {

constexpr uint32_t GAME_CLEAR_COLOR = 0xBE;
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFF;
// Near-black: red, green and blue 1 under the shadow's alpha.
constexpr uint32_t SHADOW_RGB = 0x010101;
constexpr float BALL_ALPHA = 0.25f;
// The curled character spins about the model's X axis through the point this
// far above its origin, and that point sits CURL_LIFT above the player's feet.
constexpr float CURL_PIVOT = 5.4f;
constexpr float CURL_LIFT = 3.8f;
// Indices of a generated quad: (-x, +z), (+x, +z), (-x, -z), (+x, -z).
constexpr uint16_t QUAD_INDICES[6] = {0, 1, 2, 1, 3, 2};
// Texture coordinates keep the image's edge texels off generated quads.
constexpr float QUAD_TEX_LOW = 0.05f;
constexpr float QUAD_TEX_HIGH = 0.99f;

// A level texture slot, or none for an index past the slot table.
const Texture* levelTexture(uint8_t index)
{
    return index < LEVEL_TEXTURE_SLOTS ? levelTextures[index].get() : nullptr;
}

// Four vertices of a quad in the order QUAD_INDICES expects, corners at
// (left, top), (right, top), (left, bottom), (right, bottom) of the texture.
// The second half size runs along y for billboards and along z for quads
// lying on the ground.
void buildQuad(ModelVertex quad[4], float halfA, float halfB, bool onGround, uint32_t color)
{
    const float corners[4][2] = {{-halfA, halfB}, {halfA, halfB}, {-halfA, -halfB}, {halfA, -halfB}};
    const float texCoords[4][2] = {
        {QUAD_TEX_LOW, QUAD_TEX_LOW},
        {QUAD_TEX_HIGH, QUAD_TEX_LOW},
        {QUAD_TEX_LOW, QUAD_TEX_HIGH},
        {QUAD_TEX_HIGH, QUAD_TEX_HIGH},
    };
    for (int i = 0; i < 4; ++i) {
        quad[i] = {};
        quad[i].position[0] = corners[i][0];
        quad[i].position[onGround ? 2 : 1] = corners[i][1];
        quad[i].texCoord[0] = texCoords[i][0];
        quad[i].texCoord[1] = texCoords[i][1];
        setVertexColor(quad[i], color);
    }
}

bool cullingEnabled = true;

// The view volume of the frame being drawn, set by renderGameFrame once the
// camera and projection are final for the frame; every cull test reads it.
ViewVolume frameVolume = viewVolumeOf(IDENTITY_MATRIX, IDENTITY_MATRIX);

// Turned about its origin and moved to (x, y, z), the model stays within
// its radius of that point; out of view, drawing it would change no pixel.
// A model nobody stamped has no measured radius and is always drawn.
bool modelOutOfView(const Model& model, float x, float y, float z)
{
    if (!cullingEnabled || model.stamp == 0)
        return false;
    const Float3 centre = {x, y, z};
    return capsuleOutside(frameVolume, centre, centre, model.radius);
}

void appendRotationX(float angle)
{
    buildRotationX(angle);
    multiplyMatrix(objectMatrix, workMatrix);
}

void appendRotationY(float angle)
{
    buildRotationY(angle);
    multiplyMatrix(objectMatrix, workMatrix);
}

void appendRotationZ(float angle)
{
    buildRotationZ(angle);
    multiplyMatrix(objectMatrix, workMatrix);
}

void appendTranslation(float x, float y, float z)
{
    buildTranslation(x, y, z);
    multiplyMatrix(objectMatrix, workMatrix);
}

void drawSparkle(float x, float y, float z, float angleZ)
{
    // Turned in its own plane, then by the inverse view rotation so that it
    // always faces the camera.
    objectMatrix = identityMatrix;
    appendRotationZ(angleZ);
    multiplyMatrix(objectMatrix, inverseViewRotation);
    appendTranslation(x, y, z);
    setMatrix(MATRIX_MODEL, objectMatrix);
    bindTexture(textures[TEX_SPARKLE].get());
    setRenderState(RS_LIGHTING, 0);
    ModelVertex quad[4];
    buildQuad(quad, 2.0f, 2.0f, false, OPAQUE_WHITE);
    drawMesh(DRAW_COLORED, quad, 4, QUAD_INDICES, 6);
    setRenderState(RS_LIGHTING, 1);
}

} // namespace

void setObjectCullingEnabled(bool enabled)
{
    cullingEnabled = enabled;
}

void resetScene()
{
    eyePosition = {0.0f, 0.0f, 0.0f};
    cullingEnabled = true;
    frameVolume = viewVolumeOf(IDENTITY_MATRIX, IDENTITY_MATRIX);
    resetSceneView();
}

void renderGameFrame()
{
    clearScreen(GAME_CLEAR_COLOR);
    setRenderMode(RENDER_3D);
    // Aimed -probeY above the feet: about 3.5 on the ground, 4 in the air.
    const Float3 target = {player.x, player.y - player.probeY, player.z};
    const Float3 eye = {camera.x, camera.y, camera.z};
    updateCamera(target, eye);
    // Nothing below changes the view or the projection.
    frameVolume = viewVolumeOf(sentProjectionMatrix(), sentViewMatrix());
    drawLevel();

    const float px = player.x;
    const float py = player.y;
    const float pz = player.z;
    if (freeFlyMode != 0) {
        // Free flight shows where a placed ring would appear instead of the
        // character; it turns as the player moves along x.
        drawObject(OBJECT_KIND_RING, px, py + 4.0f, pz, px * 0.1f, 0.0f, 0.0f);
        drawShadow(px, py + 4.0f, pz, SHADOW_DROP, RING_SHADOW_HALF_X, RING_SHADOW_HALF_Z, px * 0.1f);
    } else {
        drawPlayer(px, py, pz, PI - player.facingAngle);
    }
    drawObjects();
}

void updateCamera(Float3 target, Float3 eye)
{
    eyePosition = transformPoint(identityMatrix, eye);
    const Float3 up = {0.0f, 1.0f, 0.0f};
    objectMatrix = identityMatrix;
    buildLookAt(viewMatrix, eyePosition, target, up);
    setMatrix(MATRIX_VIEW, viewMatrix);
}

CellWindow levelCellWindow()
{
    return cellWindow({lookAheadX, lookAheadZ}, level.originX, level.originZ, level.cellsX, level.cellsZ);
}

bool recolorLevelMesh(LevelMesh& mesh, float cameraX, float cameraY, float cameraZ)
{
    ModelVertex* vertex = mesh.vertices.data();
    const float* shade = mesh.shades.data();
    uint32_t allColors = OPAQUE_WHITE;
    for (int32_t i = 0; i < mesh.vertexCount; ++i) {
        const float dx = vertex[i].position[0] - cameraX;
        const float dy = vertex[i].position[1] - cameraY;
        const float dz = vertex[i].position[2] - cameraZ;
        const uint32_t color = levelVertexColor(shade[i], dx * dx + dy * dy + dz * dz);
        setVertexColor(vertex[i], color);
        allColors &= color;
    }
    return allColors >> 24 == 0xFF;
}

bool levelMeshOutOfView(const LevelMesh& mesh)
{
    if (!cullingEnabled || mesh.vertexCount == 0) {
        return false;
    }
    return capsuleOutside(frameVolume, mesh.centre, mesh.centre, mesh.radius);
}

void drawLevel()
{
    applyMaterial(sceneMaterial);
    setRenderState(RS_LIGHTING, 0);
    setRenderState(RS_DEPTH_TEST, 0);

    // The dome follows the eye and, drawn without depth, lies behind
    // everything that comes after it. It and the level's unfaded cells,
    // nearly every pixel, are opaque: drawn unblended, they look the same.
    const Texture* dome = textures[TEX_BACKGROUND].get();
    setOpaqueDraws(textureKeepsAlpha(dome) && sceneMaterial.diffuse[3] >= 1.0f);
    bindTexture(dome);
    setModelTranslation(eyePosition.x, eyePosition.y, eyePosition.z);
    drawStaticModel(models[MODEL_BACKGROUND]);

    // Level vertices are world coordinates.
    setRenderState(RS_DEPTH_TEST, 1);
    setMatrix(MATRIX_MODEL, identityMatrix);

    uint8_t currentTexture = level.layerTexture[0];
    bindTexture(levelTexture(currentTexture));

    const CellWindow window = levelCellWindow();
    for (int layer = 0; layer < level.layerCount; ++layer) {
        if (level.layerTexture[layer] != currentTexture) {
            currentTexture = level.layerTexture[layer];
            bindTexture(levelTexture(currentTexture));
        }
        for (int32_t row = window.firstRow; row < window.rowEnd; ++row) {
            for (int32_t column = window.firstColumn; column < window.columnEnd; ++column) {
                LevelMesh& mesh = level.mesh(layer, row, column);
                if (mesh.vertexCount == 0 || levelMeshOutOfView(mesh)) {
                    continue;
                }
                const bool unfaded = recolorLevelMesh(mesh, camera.x, camera.y, camera.z);
                setOpaqueDraws(unfaded && textureKeepsAlpha(levelTexture(currentTexture)));
                drawMesh(DRAW_COLORED, mesh.vertices.data(), mesh.vertexCount, mesh.indices.data(), mesh.indexCount);
            }
        }
    }

    setOpaqueDraws(false);
    setRenderState(RS_LIGHTING, 1);
}

void drawPlayer(float x, float y, float z, float yaw)
{
    bindTexture(textures[TEX_CHARACTER].get());
    setRenderState(RS_SEPARATE_SPECULAR, 1);
    objectMatrix = identityMatrix;

    switch (playerForm(characterAnimation.fromClip, characterAnimation.fromPos)) {
    case PlayerForm::POSED:
        appendRotationY(yaw);
        appendRotationX(shownTiltX);
        appendRotationZ(shownTiltZ);
        appendTranslation(x, y, z);
        setMatrix(MATRIX_MODEL, objectMatrix);
        drawModel(characterPosedModel);
        break;
    case PlayerForm::BALL:
        appendRotationY(yaw);
        appendTranslation(x, y, z);
        setMatrix(MATRIX_MODEL, objectMatrix);
        drawStaticModel(ballModel);
        break;
    case PlayerForm::CURLED:
        appendTranslation(0.0f, -CURL_PIVOT, 0.0f);
        appendRotationX(rollSpin);
        appendTranslation(0.0f, CURL_LIFT, 0.0f);
        appendRotationY(yaw);
        appendTranslation(x, y, z);
        setMatrix(MATRIX_MODEL, objectMatrix);
        drawModel(characterPosedModel);

        // The translucent ball around the spinning character.
        sceneMaterial.diffuse[3] = BALL_ALPHA;
        applyMaterial(sceneMaterial);
        objectMatrix = identityMatrix;
        appendRotationY(yaw);
        appendTranslation(x, y, z);
        setMatrix(MATRIX_MODEL, objectMatrix);
        drawStaticModel(ballModel);
        sceneMaterial.diffuse[3] = 1.0f;
        applyMaterial(sceneMaterial);
        break;
    }

    setRenderState(RS_SEPARATE_SPECULAR, 0);
    drawShadow(x, y, z, SHADOW_DROP, PLAYER_SHADOW_HALF_X, PLAYER_SHADOW_HALF_Z, yaw);
}

void drawObject(int32_t kind, float x, float y, float z, float angleY, float angleX, float angleZ)
{
    if (kind == OBJECT_KIND_SPARKLE) {
        drawSparkle(x, y, z, angleZ);
        return;
    }
    if (kind != OBJECT_KIND_RING && kind != OBJECT_KIND_SPRING) {
        return;
    }
    if (modelOutOfView(models[kind == OBJECT_KIND_SPRING ? MODEL_SPRING : MODEL_RING], x, y, z)) {
        return;
    }
    objectMatrix = identityMatrix;
    appendRotationY(angleY);
    appendRotationX(angleX);
    appendRotationZ(angleZ);
    appendTranslation(x, y, z);
    setMatrix(MATRIX_MODEL, objectMatrix);
    if (kind == OBJECT_KIND_SPRING) {
        bindTexture(textures[TEX_SPRING].get());
        drawStaticModel(models[MODEL_SPRING]);
        return;
    }
    // The ring's texture is a reflection map: it shines as it turns.
    bindTexture(textures[TEX_RING].get());
    setTextureMode(TEXMODE_TEXGEN, TEXGEN_REFLECTION_MAP);
    drawStaticModel(models[MODEL_RING]);
    setTextureMode(TEXMODE_TEXGEN, 0);
}

void drawObjects()
{
    for (const GameObject& object : gameObjects) {
        if (object.active <= 0) {
            continue;
        }
        switch (object.type) {
        case OBJ_RING:
            drawObject(OBJECT_KIND_RING, object.x, object.y, object.z, ringSpin, 0.0f, 0.0f);
            drawShadow(object.x, object.y, object.z, SHADOW_DROP, RING_SHADOW_HALF_X, RING_SHADOW_HALF_Z, ringSpin);
            break;
        case OBJ_SPARKLE: {
            float angle = 0.0f;
            if (sparkleAngle(object.timer, angle)) {
                drawObject(OBJECT_KIND_SPARKLE, object.x, object.y, object.z, 0.0f, 0.0f, angle);
            }
            break;
        }
        case OBJ_SPRING:
            drawObject(OBJECT_KIND_SPRING, object.x, object.y, object.z, 0.0f, 0.0f, 0.0f);
            break;
        default:
            break;
        }
    }
}

bool ringOutOfView(float x, float y, float z) { return modelOutOfView(models[MODEL_RING], x, y, z); }

bool shadowOutOfView(float x, float y, float z, float maxDrop, float halfX, float halfZ)
{
    if (!cullingEnabled) {
        return false;
    }
    // The shadow's centre lies on the probe's line between its two ends
    // (lifted by at most |halfZ| x SHADOW_LIFT), its corners within the
    // unshrunk half diagonal of that centre whatever the tilt.
    const Float3 probeTop = {x, y + GROUND_PROBE_LIFT + std::fabs(halfZ) * SHADOW_LIFT, z};
    const Float3 probeEnd = {x, y + GROUND_PROBE_LIFT + maxDrop, z};
    return capsuleOutside(frameVolume, probeTop, probeEnd, std::sqrt(halfX * halfX + halfZ * halfZ));
}

void drawShadow(float x, float y, float z, float maxDrop, float halfX, float halfZ, float yaw)
{
    // Out of view, the probe is skipped too: it only places the shadow.
    if (shadowOutOfView(x, y, z, maxDrop, halfX, halfZ)) {
        return;
    }
    const GroundHit ground = probeGroundBelow(x, y, z, maxDrop);
    if (!ground.hit) {
        return;
    }
    const ShadowShape shape = shadowShape(y, ground.point[1], maxDrop, halfX, halfZ);
    const uint32_t color = (static_cast<uint32_t>(shape.alpha) << 24) | SHADOW_RGB;
    ModelVertex quad[4];
    buildQuad(quad, shape.halfX, shape.halfZ, true, color);

    // A degenerate hit triangle gives a flat shadow (see shadowTilt).
    const ShadowTilt tilt = shadowTilt(ground.triangle);
    objectMatrix = identityMatrix;
    appendRotationY(yaw);
    appendRotationX(tilt.angleX);
    appendRotationZ(tilt.angleZ);
    appendTranslation(ground.point[0], shape.groundY, ground.point[2]);
    setMatrix(MATRIX_MODEL, objectMatrix);

    bindTexture(textures[TEX_SHADOW].get());
    drawMesh(DRAW_COLORED, quad, 4, QUAD_INDICES, 6);
}
