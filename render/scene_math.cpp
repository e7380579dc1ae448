#include "render/scene_math.h"

#include <algorithm>
#include <cmath>

#include "assets/angles.h"
#include "assets/float_math.h"
#include "game/animation.h"
#include "game/level.h" // CELL_FACTOR
#include "game/matrix.h"
#include "game/slope.h"

namespace {

constexpr float FADE_PER_UNIT = 0.0025f;
constexpr float SPARKLE_ANGLES[4] = {0.0f, 1.57f, PI, PI + 1.57f};

// Clamps a cell coordinate to 0..count; a NaN becomes 0.
float clampCell(float value, int32_t count)
{
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return std::min(value, static_cast<float>(count));
}

} // namespace

int32_t fadeAlpha(float distanceSquared)
{
    if (distanceSquared >= FADE_END * FADE_END) {
        return 0;
    }
    float fade = 1.0f;
    if (distanceSquared > FADE_START * FADE_START) {
        fade = 1.0f - (std::sqrt(distanceSquared) - FADE_START) * FADE_PER_UNIT;
    }
    return truncateToInt(fade * 255.0f);
}

uint32_t levelVertexColor(float shade, float distanceSquared)
{
    const uint32_t grey = shadeByte(shade);
    const uint32_t alpha = static_cast<uint32_t>(fadeAlpha(distanceSquared)) & 0xFFu;
    return (alpha << 24) | (grey << 16) | (grey << 8) | grey;
}

CellWindow cellWindow(GroundPoint centre, float originX, float originZ, int32_t cellsX, int32_t cellsZ)
{
    const float u = (centre.x - originX) * CELL_FACTOR;
    const float w = (centre.z - originZ) * CELL_FACTOR;
    // The first index is rounded down; an integer index is inside while it is
    // below the float limit, that is below the limit rounded up.
    CellWindow window;
    window.firstRow = static_cast<int32_t>(std::floor(clampCell(w - CELL_WINDOW, cellsZ)));
    window.rowEnd = static_cast<int32_t>(std::ceil(clampCell(w + CELL_WINDOW, cellsZ)));
    window.firstColumn = static_cast<int32_t>(std::floor(clampCell(u - CELL_WINDOW, cellsX)));
    window.columnEnd = static_cast<int32_t>(std::ceil(clampCell(u + CELL_WINDOW, cellsX)));
    return window;
}

ShadowShape shadowShape(float objectY, float hitY, float maxDrop, float halfX, float halfZ)
{
    const float depth = -maxDrop;
    ShadowShape shape;
    shape.groundY = hitY + halfZ * SHADOW_LIFT;
    // Height above the shadow plane less one unit.
    const float height = (objectY + 1.0f) - 2.0f - shape.groundY;

    float alpha = 127.5f;
    const float fadeFrom = depth * 0.75f;
    if (height > fadeFrom) {
        alpha = 127.5f - (height - fadeFrom) / (depth - fadeFrom) * 127.5f;
    }
    // The probe cannot report ground deeper than its depth, so the alpha stays
    // in 0..127; the clamp keeps a colour byte whatever the caller passes.
    shape.alpha = std::clamp(truncateToInt(alpha), 0, 127);

    shape.halfX = halfX;
    shape.halfZ = halfZ;
    const float shrinkFrom = depth * 0.5f;
    if (height > shrinkFrom) {
        const float t = (height - shrinkFrom) / (depth - shrinkFrom);
        shape.halfX -= t * halfX;
        shape.halfZ -= t * halfZ;
    }
    return shape;
}

ShadowTilt shadowTilt(const float triangle[9])
{
    Float3 normal = {};
    if (!slopeNormal(triangle, normal)) {
        return {0.0f, 0.0f};
    }
    return {fasin(normal.z), -fasin(normal.x)};
}

bool sparkleAngle(int32_t timer, float& angle)
{
    const int32_t quarter = timer >> 2;
    if (quarter < 0 || quarter > 3) {
        return false;
    }
    angle = SPARKLE_ANGLES[quarter];
    return true;
}

PlayerForm playerForm(uint8_t fromClip, uint16_t fromPos)
{
    if (fromClip != ANIM_ROLL) {
        return PlayerForm::POSED;
    }
    return fromPos == 0 ? PlayerForm::CURLED : PlayerForm::BALL;
}
