// The arithmetic that decides what the in-game scene draws: the level's
// distance fade and shade colours, the cell window around the look-ahead
// point, blob-shadow size, alpha and tilt and the sparkle frames. No OpenGL
// here, so tests call it without a context.
#pragma once

#include <cstdint>

// The look-ahead point and the tilt blend are stepped by the frame.
#include "game/scene_view.h"
// shadeByte and truncateToInt, which the level load and the scene share.
#include "assets/numbers.h"

// Level geometry fades out between these distances from the camera.
constexpr float FADE_START = 600.0f;
constexpr float FADE_END = 1000.0f;
// Cells drawn each way from the cell under the look-ahead point.
constexpr float CELL_WINDOW = 12.0f;
// Lifts a shadow off its surface, scaled by the shadow's depth half size.
constexpr float SHADOW_LIFT = 0.01f;

// Alpha (0..255) of a level vertex whose squared distance to the camera is
// distanceSquared: opaque to 600 units, fading linearly to nothing at 1000.
int32_t fadeAlpha(float distanceSquared);
// The packed 0xAARRGGBB colour written into a level vertex each frame.
uint32_t levelVertexColor(float shade, float distanceSquared);

// Rows firstRow..rowEnd-1 and columns firstColumn..columnEnd-1 of the level
// grid, clamped to it; at most 25 each way.
struct CellWindow {
    int32_t firstRow;
    int32_t rowEnd;
    int32_t firstColumn;
    int32_t columnEnd;
};

CellWindow cellWindow(GroundPoint centre, float originX, float originZ, int32_t cellsX, int32_t cellsZ);

// A blob shadow laid on the ground found below an object at height objectY.
struct ShadowShape {
    // Height of the shadow plane: the hit lifted slightly off the surface.
    float groundY;
    // 0..127; fades as the object rises through the upper quarter of the probe.
    int32_t alpha;
    // Half sizes after shrinking through the upper half of the probe.
    float halfX;
    float halfZ;
};

ShadowShape shadowShape(float objectY, float hitY, float maxDrop, float halfX, float halfZ);

// Tilt of a shadow laid on the triangle a, b, c (three corners of three
// floats, in the order the collision model keeps them). A degenerate triangle
// has no normal: its shadow is laid flat.
struct ShadowTilt {
    float angleX;
    float angleZ;
};

ShadowTilt shadowTilt(const float triangle[9]);

// The Z angle of a sparkle billboard for its age in frames; false once the
// sparkle is too old (or its timer nonsense) to be drawn.
bool sparkleAngle(int32_t timer, float& angle);

// How the player character is shown.
enum class PlayerForm {
    // The posed character, tilted to the slope.
    POSED,
    // The curled character spinning inside the translucent ball.
    CURLED,
    // The ball alone.
    BALL,
};

PlayerForm playerForm(uint8_t fromClip, uint16_t fromPos);
