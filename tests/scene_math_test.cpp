#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/animation.h"
#include "game/matrix.h"
#include "render/scene_math.h"

namespace {

TEST(SceneMathTest, FadeKeepsNearGeometryOpaqueAndDissolvesFarGeometry)
{
    struct Case {
        float distance;
        int32_t alpha;
    };
    const Case cases[] = {
        {0.0f, 255},
        {600.0f, 255},
        // f = 0.5: 127.5 truncates.
        {800.0f, 127},
        {900.0f, 63},
        {999.0f, 0},
        {1000.0f, 0},
        {5000.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fadeAlpha(c.distance * c.distance), c.alpha) << "at " << c.distance << " units";
    }
}

TEST(SceneMathTest, LevelVertexColourIsShadeGreyWithFadeAlpha)
{
    // Shade 1.0 near, shade 0.25 (63.75 truncates to 63) at 800 units.
    EXPECT_EQ(levelVertexColor(1.0f, 100.0f), 0xFFFFFFFFu);
    EXPECT_EQ(levelVertexColor(0.25f, 800.0f * 800.0f), 0x7F3F3F3Fu);
    EXPECT_EQ(levelVertexColor(0.625f, 2000.0f * 2000.0f), 0x009F9F9Fu);
}

TEST(SceneMathTest, LookAheadPointIs500UnitsAlongTheView)
{
    const GroundPoint ahead = lookAheadPoint(0.0f, -32.0f, 0.0f);
    EXPECT_FLOAT_EQ(ahead.x, 0.0f);
    EXPECT_FLOAT_EQ(ahead.z, 468.0f);

    // Yaw pi/2 looks along -x.
    const GroundPoint left = lookAheadPoint(10.0f, 20.0f, 1.5707964f);
    EXPECT_NEAR(left.x, -490.0f, 1e-3f);
    EXPECT_NEAR(left.z, 20.0f, 1e-3f);
}

TEST(SceneMathTest, CellWindowSpansTwelveCellsEachWayClampedToTheGrid)
{
    struct Case {
        const char* what;
        GroundPoint centre;
        int32_t cellsX, cellsZ;
        CellWindow expected;
    };
    // Origin (0, 0) below: a cell coordinate is the world coordinate / 50.
    const Case cases[] = {
        {"inside, fractional: 25 by 25", {2525.0f, 3025.0f}, 100, 100, {48, 73, 38, 63}},
        {"inside, whole: 24 by 24", {2500.0f, 3000.0f}, 100, 100, {48, 72, 38, 62}},
        {"clamped at the low edges", {110.0f, 260.0f}, 100, 100, {0, 18, 0, 15}},
        {"clamped at the high edges", {4900.0f, 4990.0f}, 100, 100, {87, 100, 86, 100}},
        {"too far beyond the grid", {-2000.0f, 110.0f}, 100, 100, {0, 15, 0, 0}},
        {"NaN draws nothing", {std::nanf(""), std::nanf("")}, 100, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const CellWindow window = cellWindow(c.centre, 0.0f, 0.0f, c.cellsX, c.cellsZ);
        EXPECT_EQ(window.firstRow, c.expected.firstRow) << c.what;
        EXPECT_EQ(window.rowEnd, c.expected.rowEnd) << c.what;
        EXPECT_EQ(window.firstColumn, c.expected.firstColumn) << c.what;
        EXPECT_EQ(window.columnEnd, c.expected.columnEnd) << c.what;
    }

    // The start view of the generated level (24 x 24 cells from -600, -600).
    const CellWindow start = cellWindow(lookAheadPoint(0.0f, -32.0f, 0.0f), -600.0f, -600.0f, 24, 24);
    EXPECT_EQ(start.firstRow, 9);
    EXPECT_EQ(start.rowEnd, 24);
    EXPECT_EQ(start.firstColumn, 0);
    EXPECT_EQ(start.columnEnd, 24);
}

TEST(SceneMathTest, ShadowFadesAndShrinksAsTheObjectRises)
{
    struct Case {
        const char* what;
        float objectY, hitY, halfX, halfZ;
        ShadowShape expected;
    };
    const Case cases[] = {
        // A ring 2 units above flat ground: full 4 x 2, lifted 0.01.
        {"ring resting", 2.0f, 0.0f, 2.0f, 1.0f, {0.01f, 127, 2.0f, 1.0f}},
        // Height 15 (no lift with halfZ 0): still full size and alpha.
        {"half the depth", 16.0f, 0.0f, 2.0f, 0.0f, {0.0f, 127, 2.0f, 0.0f}},
        // Height 22.5: fading starts above here; t = 0.5 halves the size.
        {"three quarters", 23.5f, 0.0f, 2.0f, 0.0f, {0.0f, 127, 1.0f, 0.0f}},
        // Height 26.25: alpha 63.75, a quarter of the size.
        {"seven eighths", 27.25f, 0.0f, 2.0f, 0.0f, {0.0f, 63, 0.5f, 0.0f}},
        // The player's shadow on a plateau at y 20, raised 3 units.
        {"player on a plateau", 23.0f, 20.0f, 2.5f, 3.0f, {20.03f, 127, 2.5f, 3.0f}},
        // Ground above the object's point (sunk in a slope): full shadow.
        {"below the ground", 4.0f, 5.0f, 2.5f, 3.0f, {5.03f, 127, 2.5f, 3.0f}},
    };
    for (const Case& c : cases) {
        const ShadowShape shape = shadowShape(c.objectY, c.hitY, -30.0f, c.halfX, c.halfZ);
        EXPECT_FLOAT_EQ(shape.groundY, c.expected.groundY) << c.what;
        EXPECT_EQ(shape.alpha, c.expected.alpha) << c.what;
        EXPECT_FLOAT_EQ(shape.halfX, c.expected.halfX) << c.what;
        EXPECT_FLOAT_EQ(shape.halfZ, c.expected.halfZ) << c.what;
    }
}

// The shadow's up axis after its tilt, built with the same builders the
// drawing uses, must be the hit triangle's normal.
Float3 tiltedUp(const ShadowTilt& tilt)
{
    setIdentity(objectMatrix);
    buildRotationX(tilt.angleX);
    multiplyMatrix(objectMatrix, workMatrix);
    buildRotationZ(tilt.angleZ);
    multiplyMatrix(objectMatrix, workMatrix);
    return transformDirection(objectMatrix, {0.0f, 1.0f, 0.0f});
}

TEST(SceneMathTest, ShadowTiltLaysTheQuadOnTheHitTriangle)
{
    resetMatrixState();
    const float root = std::sqrt(0.5f);
    struct Case {
        const char* what;
        float triangle[9];
        Float3 normal;
    };
    const Case cases[] = {
        {"flat, wound up", {0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 1, 0}},
        // y = z rises toward +z: its upward normal leans toward -z.
        {"45 degrees along z", {0, 0, 0, 0, 1, 1, 1, 0, 0}, {0, root, -root}},
        // y = x rises toward +x.
        {"45 degrees along x", {0, 0, 0, 0, 0, 1, 1, 1, 0}, {-root, root, 0}},
    };
    for (const Case& c : cases) {
        const Float3 up = tiltedUp(shadowTilt(c.triangle));
        EXPECT_NEAR(up.x, c.normal.x, 1e-5f) << c.what;
        EXPECT_NEAR(up.y, c.normal.y, 1e-5f) << c.what;
        EXPECT_NEAR(up.z, c.normal.z, 1e-5f) << c.what;
    }

    // Degenerate triangles have no normal: laid flat, never NaN.
    const float point[9] = {3, 4, 5, 3, 4, 5, 3, 4, 5};
    const float line[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (const float* triangle : {point, line}) {
        const ShadowTilt tilt = shadowTilt(triangle);
        EXPECT_EQ(tilt.angleX, 0.0f);
        EXPECT_EQ(tilt.angleZ, 0.0f);
    }
}

TEST(SceneMathTest, TiltBlendsOverTenFramesAfterOneFrameOfDelay)
{
    float shown = 0.0f;
    float from = 0.0f;
    int32_t step = 0;

    // Unchanged slope: nothing moves.
    stepTilt(shown, from, step, 0.0f);
    EXPECT_EQ(shown, 0.0f);
    EXPECT_EQ(step, 0);

    std::vector<float> frames;
    for (int frame = 0; frame < 13; ++frame) {
        stepTilt(shown, from, step, 1.0f);
        frames.push_back(shown);
    }
    EXPECT_EQ(frames[0], 0.0f) << "the first frame of a change only starts the blend";
    for (int k = 1; k <= 9; ++k) {
        EXPECT_NEAR(frames[k], 0.1f * k, 1e-6f) << "frame " << k;
    }
    EXPECT_EQ(frames[10], 1.0f);
    EXPECT_EQ(frames[12], 1.0f);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(from, 1.0f);

    // A slope with no value settles to level instead of sticking at NaN.
    for (int frame = 0; frame < 11; ++frame) {
        stepTilt(shown, from, step, std::nanf(""));
    }
    EXPECT_EQ(shown, 0.0f);
    EXPECT_EQ(step, 0);
}

TEST(SceneMathTest, SparkleTurnsAQuarterEveryFourFramesThenVanishes)
{
    struct Case {
        int32_t timer;
        bool drawn;
        float angle;
    };
    const Case cases[] = {
        {0, true, 0.0f},     {3, true, 0.0f},         {4, true, 1.57f},
        {8, true, 3.1415927f}, {15, true, 4.7115927f}, {16, false, 0.0f},
        {100, false, 0.0f},  {-1, false, 0.0f},
    };
    for (const Case& c : cases) {
        float angle = -99.0f;
        EXPECT_EQ(sparkleAngle(c.timer, angle), c.drawn) << "timer " << c.timer;
        if (c.drawn) {
            EXPECT_FLOAT_EQ(angle, c.angle) << "timer " << c.timer;
        }
    }
}

TEST(SceneMathTest, PlayerFormFollowsTheRollClip)
{
    EXPECT_EQ(playerForm(ANIM_STAND, 0), PlayerForm::POSED);
    EXPECT_EQ(playerForm(ANIM_WALK, 3), PlayerForm::POSED);
    EXPECT_EQ(playerForm(ANIM_ROLL, 0), PlayerForm::CURLED);
    EXPECT_EQ(playerForm(ANIM_ROLL, 1), PlayerForm::BALL);
}

} // namespace
