#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/probes.h"
#include "play_fixture.h"

namespace {

constexpr float TEST_ORIGIN = -500.0f;
constexpr int TEST_CELLS = 20;
constexpr float TEST_CELL = 50.0f;

void addQuad(LmfMesh& mesh, const float corners[4][3])
{
    auto base = static_cast<uint16_t>(mesh.vertices.size());
    for (int i = 0; i < 4; ++i) {
        mesh.vertices.push_back(ModelVertex{{corners[i][0], corners[i][1], corners[i][2]}, {0.0f, 1.0f, 0.0f}, {}});
    }
    for (uint16_t i : {0, 1, 2, 2, 1, 3}) {
        mesh.indices.push_back(static_cast<uint16_t>(base + i));
    }
}

LmfMesh& cellMesh(LmfLevel& file, int row, int column)
{
    return file.meshes[static_cast<size_t>(row) * TEST_CELLS + column];
}

int cellOf(float value)
{
    return static_cast<int>(std::floor((value - TEST_ORIGIN) / TEST_CELL));
}

float cellStart(int cell)
{
    return TEST_ORIGIN + TEST_CELL * static_cast<float>(cell);
}

// A floor with its normal up, cut at the cell borders so that each piece
// lies in the cell it is stored in.
void addFloor(LmfLevel& file, float x0, float x1, float z0, float z1, float y)
{
    for (int row = cellOf(z0); row < TEST_CELLS && cellStart(row) < z1; ++row) {
        for (int column = cellOf(x0); column < TEST_CELLS && cellStart(column) < x1; ++column) {
            float ax = std::max(x0, cellStart(column));
            float bx = std::min(x1, cellStart(column + 1));
            float az = std::max(z0, cellStart(row));
            float bz = std::min(z1, cellStart(row + 1));
            const float corners[4][3] = {{ax, y, az}, {ax, y, bz}, {bx, y, az}, {bx, y, bz}};
            addQuad(cellMesh(file, row, column), corners);
        }
    }
}

void addWallAcrossZ(LmfLevel& file, float x0, float x1, float z, float y0, float y1)
{
    for (int column = cellOf(x0); cellStart(column) < x1; ++column) {
        float ax = std::max(x0, cellStart(column));
        float bx = std::min(x1, cellStart(column + 1));
        const float corners[4][3] = {{ax, y0, z}, {ax, y1, z}, {bx, y0, z}, {bx, y1, z}};
        addQuad(cellMesh(file, cellOf(z), column), corners);
    }
}

// A ramp for x from x0 to x1 rising along +z: y = (z - z0) * 0.75 from z0 to
// z1, cut at the cell borders like the floors. Wound like them, so its
// normal points up and back: (0, 0.8, -0.6).
void addRamp(LmfLevel& file, float x0, float x1, float z0, float z1)
{
    for (int row = cellOf(z0); row < TEST_CELLS && cellStart(row) < z1; ++row) {
        for (int column = cellOf(x0); column < TEST_CELLS && cellStart(column) < x1; ++column) {
            float ax = std::max(x0, cellStart(column));
            float bx = std::min(x1, cellStart(column + 1));
            float az = std::max(z0, cellStart(row));
            float bz = std::min(z1, cellStart(row + 1));
            float ay = (az - z0) * 0.75f;
            float by = (bz - z0) * 0.75f;
            const float corners[4][3] = {{ax, ay, az}, {ax, by, bz}, {bx, ay, az}, {bx, by, bz}};
            addQuad(cellMesh(file, row, column), corners);
        }
    }
}

// A 1000 x 1000 level around the origin: floor at 0 up to the ledge at z 60
// with a lower floor at -10 beyond it, a 2.5 step for x above 30 and a 2.7
// one for x below -30 (both for z from -100 to 0), and a wall at z 30 for x
// from -100 to -50.
LmfLevel testLevel()
{
    LmfLevel file;
    file.layerCount = 1;
    file.cellsX = TEST_CELLS;
    file.cellsZ = TEST_CELLS;
    file.originX = TEST_ORIGIN;
    file.originZ = TEST_ORIGIN;
    file.meshes.resize(static_cast<size_t>(TEST_CELLS) * TEST_CELLS);
    addFloor(file, -500.0f, 500.0f, -500.0f, 60.0f, 0.0f);
    addFloor(file, -500.0f, 500.0f, 60.0f, 500.0f, -10.0f);
    addFloor(file, 30.0f, 100.0f, -100.0f, 0.0f, 2.5f);
    addFloor(file, -100.0f, -30.0f, -100.0f, 0.0f, 2.7f);
    addWallAcrossZ(file, -100.0f, -50.0f, 30.0f, 0.0f, 30.0f);
    return file;
}

// The test level with a ramp of slope 3 in 4 (sin 0.6, cos 0.8) for x from
// -50 to 50, rising from y 0 at z 100 to y 75 at z 200, above the lower
// floor.
LmfLevel rampLevel()
{
    LmfLevel file = testLevel();
    addRamp(file, -50.0f, 50.0f, 100.0f, 200.0f);
    return file;
}

class PlayerPhysics : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        buildLevel(testLevel());
        // Where the first in-game frame puts the camera.
        camera.y = 10.0f;
        camera.z = -32.0f;
    }

    // Puts the player on the ground at a point, facing along a world angle.
    void standAt(float x, float z, float facing, float speed)
    {
        player.x = x;
        player.y = 0.0f;
        player.z = z;
        player.facingAngle = facing;
        player.speed = speed;
        runGameFrame();
        ASSERT_EQ(player.airborne, 0);
    }
};

TEST_F(PlayerPhysics, HoldingAnArrowAcceleratesTo2Point4In200Frames)
{
    player.z = -450.0f;
    camera.z = -482.0f;
    hold(KEY_UP);
    float previous = 0.0f;
    for (int frame = 1; frame <= 200; ++frame) {
        runGameFrame();
        ASSERT_NEAR(player.speed - previous, 0.012f, 1e-6) << "frame " << frame;
        ASSERT_EQ(player.airborne, 0);
        ASSERT_EQ(player.y, 0.0f);
        previous = player.speed;
    }
    EXPECT_EQ(player.speed, 2.4000008f);
    runGameFrame();
    EXPECT_EQ(player.speed, 2.4000008f);
    // Up with the camera behind runs along +z, straight away from it.
    EXPECT_EQ(player.x, 0.0f);
    EXPECT_GT(player.z, -450.0f + 200.0f * 1.2f - 1.0f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_WALK);
    EXPECT_EQ(characterAnimation.clips[ANIM_WALK].playSpeed, 122);
}

TEST_F(PlayerPhysics, AGroundHalfTurnTakes16FramesAndCostsSpeed)
{
    standAt(0.0f, -50.0f, 0.0f, 1.0f);
    hold(KEY_DOWN);
    std::vector<int32_t> directions;
    for (int frame = 1; frame <= 17; ++frame) {
        float before = player.speed;
        runGameFrame();
        directions.push_back(player.direction);
        float gain = frame <= 16 ? 0.012f - 0.01f : 0.012f;
        EXPECT_NEAR(player.speed - before, gain, 1e-6) << "frame " << frame;
    }
    EXPECT_EQ(directions[0], 8);
    EXPECT_EQ(directions[14], 120);
    EXPECT_EQ(directions[15], 128);
    EXPECT_EQ(directions[16], 128);
}

TEST_F(PlayerPhysics, ReleasedArrowsSlowToRest)
{
    standAt(0.0f, -50.0f, 0.0f, 0.03f);
    EXPECT_FLOAT_EQ(player.speed, 0.018f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_WALK);
    runGameFrame();
    EXPECT_FLOAT_EQ(player.speed, 0.006f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_STAND);
    runGameFrame();
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_STAND);
}

TEST_F(PlayerPhysics, AJumpRisesFallsAndLandsOncePerPress)
{
    standAt(0.0f, -50.0f, 0.0f, 0.0f);
    hold(KEY_LCTRL);
    runGameFrame();
    EXPECT_EQ(player.velocityY, 2.0f);
    EXPECT_EQ(player.y, 2.0f);
    EXPECT_EQ(player.airborne, 1);
    EXPECT_EQ(player.airMode, 1);
    runGameFrame();
    EXPECT_EQ(player.velocityY, 1.95f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_ROLL);
    EXPECT_EQ(characterAnimation.clips[ANIM_ROLL].playSpeed, 51);

    // Still holding the button: the landing leads to standing, not to a
    // second jump.
    int landedAt = 0;
    float lowest = 0.0f;
    for (int frame = 3; frame <= 120 && landedAt == 0; ++frame) {
        runGameFrame();
        lowest = std::min(lowest, player.y);
        if (player.airborne == 0) {
            landedAt = frame;
        }
    }
    // 2.0 falling by 0.05 a frame spends about 81 frames in the air; the last
    // move takes the feet below the floor and the next frame's upward probe
    // puts them back.
    EXPECT_NEAR(landedAt, 82, 1);
    EXPECT_LT(lowest, 0.0f);
    EXPECT_EQ(player.y, 0.0f);
    EXPECT_EQ(player.velocityY, 0.0f);
    for (int frame = 0; frame < 30; ++frame) {
        runGameFrame();
        ASSERT_EQ(player.airborne, 0);
    }
    EXPECT_EQ(characterAnimation.toClip, ANIM_STAND);
    EXPECT_EQ(characterAnimation.fromClip, ANIM_STAND);
    EXPECT_EQ(rollSpin, 0.0f);

    release(KEY_LCTRL);
    runGameFrame();
    hold(KEY_LCTRL);
    runGameFrame();
    EXPECT_EQ(player.velocityY, 2.0f);
}

TEST_F(PlayerPhysics, TheLandingProbeStartsOnTheFirstFallingFrame)
{
    // Airborne just before the wall at z 30, moving +z at 2 a frame. Still
    // rising (velocityY 0 after gravity) the player passes through it; just
    // falling, the probe along the move meets the wall and stands on it.
    struct WallCase {
        float velocityY;
        bool landsOnWall;
    };
    for (const WallCase& c : {WallCase{0.05f, false}, WallCase{0.04f, true}}) {
        resetPlayer();
        player.x = -75.0f;
        player.y = 10.0f;
        player.z = 29.0f;
        player.speed = 2.0f;
        player.airborne = 1;
        player.velocityY = c.velocityY;
        runGameFrame();
        SCOPED_TRACE(c.velocityY);
        EXPECT_EQ(player.airborne, c.landsOnWall ? 0 : 1);
        if (c.landsOnWall) {
            EXPECT_NEAR(player.z, 30.0f + 2.0f - 0.012f, 1e-4);
        } else {
            EXPECT_NEAR(player.z, 29.0f + 2.0f - 0.012f, 1e-4);
        }
    }
}

TEST_F(PlayerPhysics, WalkingOffALedgeFallsAndTurnsAtTheAirRateOneFrameLater)
{
    standAt(0.0f, 52.0f, 0.0f, 2.0f);
    hold(KEY_LEFT);
    int leftAt = 0;
    std::vector<int32_t> steps;
    std::vector<uint8_t> airModes;
    for (int frame = 1; frame <= 40; ++frame) {
        int32_t before = player.direction;
        runGameFrame();
        if (leftAt == 0 && player.airborne == 1) {
            leftAt = frame;
            // The probe missed: the feet stay where the flat run took them.
            EXPECT_EQ(player.y, 0.0f);
            EXPECT_GT(player.z, 60.0f);
        }
        if (leftAt != 0 && steps.size() < 3) {
            steps.push_back(player.direction - before);
            airModes.push_back(player.airMode);
        }
        // Then coast straight on, out over the lower floor.
        if (steps.size() == 3) {
            release(KEY_LEFT);
        }
    }
    ASSERT_NE(leftAt, 0);
    EXPECT_EQ(steps, (std::vector<int32_t>{8, 8, 6}));
    EXPECT_EQ(airModes, (std::vector<uint8_t>{0, 1, 1}));
    // Landed on the lower floor.
    EXPECT_EQ(player.airborne, 0);
    EXPECT_EQ(player.y, -10.0f);
}

TEST_F(PlayerPhysics, StepsUpTo2Point625AreClimbedAndHigherOnesPassedThrough)
{
    struct StepCase {
        float startX;
        float facing;
        float expectedY;
    };
    // Facing -pi/2 runs along +x, +pi/2 along -x.
    const StepCase cases[] = {
        {25.0f, -1.5707964f, 2.5f},
        {-25.0f, 1.5707964f, 0.0f},
    };
    for (const StepCase& c : cases) {
        resetPlayer();
        resetCamera();
        standAt(c.startX, -50.0f, c.facing, 1.5f);
        for (int frame = 0; frame < 8; ++frame) {
            runGameFrame();
            ASSERT_EQ(player.airborne, 0);
        }
        SCOPED_TRACE(c.expectedY);
        EXPECT_GT(std::fabs(player.x), 35.0f);
        EXPECT_EQ(player.y, c.expectedY);
    }
}

// Worked by hand. The ramp's normal n = (0, 0.8, -0.6) gives
// slopeAngleX = asin(-0.6) = -0.6435011 and slopeAngleZ = -asin(0) = 0, so
// rotateBySlope turns (x, y, z) into (x, 0.8 y + 0.6 z, -0.6 y + 0.8 z):
// - facing 0 at speed s, the velocity (0, 0, s) becomes (0, 0.6 s, 0.8 s),
//   which runs along the ramp;
// - the probe (0, -3.5, 0) becomes (0, -2.8, 2.1) = -3.5 n, straight into the
//   ramp; the feet are first lifted by -0.75 x probe = (0, 2.1, -1.575), so
//   the probe runs from 2.625 above the feet to 0.875 below them along n and
//   meets the ramp at the feet's projection onto it.
// No arrow is held, so friction takes 0.012 from s at the start of every
// frame: 1 becomes 0.988, 0.976, 0.964, 0.952.
// Frame 1 starts on the ramp at (10, 15, 120) with the slope still 0: the
// velocity is (0, 0, 0.988), the straight-down probe finds the ramp at
// (10, 15, 120) and the move ends at (10, 15, 120.988), 0.5928 under the ramp
// along n (0.8 x 15 - 0.6 x 20.988 = -0.5928).
// Frame 2: the probe puts the feet back on the ramp at
// (10, 15 + 0.5928 x 0.8, 120.988 - 0.5928 x 0.6) = (10, 15.47424, 120.63232);
// the velocity (0, 0.5856, 0.7808) then moves them to (10, 16.05984, 121.41312).
// Frame 3 and 4: the feet are on the ramp, the probe leaves them there, and
// the moves of (0, 0.5784, 0.7712) and (0, 0.5712, 0.7616) end at
// (10, 16.63824, 122.18432) and (10, 17.20944, 122.94592).
TEST_F(PlayerPhysics, OnARampTheVelocityAndTheProbeTurnWithTheSlope)
{
    buildLevel(rampLevel());
    player.x = 10.0f;
    player.y = 15.0f;
    player.z = 120.0f;
    player.facingAngle = 0.0f;
    player.speed = 1.0f;
    camera.z = 88.0f;

    runGameFrame();
    ASSERT_EQ(player.airborne, 0);
    EXPECT_NEAR(player.velocityY, 0.0f, 1e-6);
    EXPECT_NEAR(player.velocityZ, 0.988f, 1e-6);
    EXPECT_NEAR(player.y, 15.0f, 1e-4);
    EXPECT_NEAR(player.z, 120.988f, 1e-4);
    EXPECT_NEAR(slopeAngleX, -0.6435011f, 1e-6);
    EXPECT_EQ(slopeAngleZ, 0.0f);

    struct Frame {
        float speed;
        float velocityY;
        float velocityZ;
        float y;
        float z;
    };
    const Frame frames[] = {
        {0.976f, 0.5856f, 0.7808f, 16.05984f, 121.41312f},
        {0.964f, 0.5784f, 0.7712f, 16.63824f, 122.18432f},
        {0.952f, 0.5712f, 0.7616f, 17.20944f, 122.94592f},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE("speed " + std::to_string(frame.speed));
        runGameFrame();
        ASSERT_EQ(player.airborne, 0);
        EXPECT_NEAR(player.speed, frame.speed, 1e-6);
        EXPECT_EQ(player.velocityX, 0.0f);
        EXPECT_NEAR(player.velocityY, frame.velocityY, 1e-5);
        EXPECT_NEAR(player.velocityZ, frame.velocityZ, 1e-5);
        EXPECT_EQ(player.probeX, 0.0f);
        EXPECT_NEAR(player.probeY, -2.8f, 1e-5);
        EXPECT_NEAR(player.probeZ, 2.1f, 1e-5);
        EXPECT_EQ(player.x, 10.0f);
        EXPECT_NEAR(player.y, frame.y, 1e-4);
        EXPECT_NEAR(player.z, frame.z, 1e-4);
        EXPECT_NEAR(slopeAngleX, -0.6435011f, 1e-6);
    }
}

// Along the ramp's normal n the probe reaches from 2.625 above the feet to
// 0.875 below them. Feet 0.8 above the ramp or 2.6 under it are put back on
// it; 0.95 above or 2.7 under it the ramp is missed: the player falls, and
// the feet, moved back by +0.75 x probe, end where they started (at rest).
TEST_F(PlayerPhysics, OnARampTheProbeReachesOnlyItsLengthAlongTheNormal)
{
    buildLevel(rampLevel());
    struct Case {
        float above; // along n; below the ramp when negative
        int32_t airborne;
    };
    for (const Case c : {Case{0.8f, 0}, Case{0.95f, 1}, Case{-2.6f, 0}, Case{-2.7f, 1}}) {
        SCOPED_TRACE("above " + std::to_string(c.above));
        resetForPlay();
        buildLevel(rampLevel());
        camera.z = 88.0f;
        // Standing on the ramp at (10, 15, 120) sets the slope.
        player.x = 10.0f;
        player.y = 15.0f;
        player.z = 120.0f;
        runGameFrame();
        ASSERT_EQ(player.airborne, 0);
        // Then c.above along n = (0, 0.8, -0.6) from (10, 15, 120), at rest.
        player.y = 15.0f + 0.8f * c.above;
        player.z = 120.0f - 0.6f * c.above;
        const float startY = player.y;
        const float startZ = player.z;
        runGameFrame();
        EXPECT_EQ(player.airborne, c.airborne);
        EXPECT_NEAR(player.probeY, -2.8f, 1e-5);
        EXPECT_NEAR(player.probeZ, 2.1f, 1e-5);
        if (c.airborne == 0) {
            EXPECT_NEAR(player.y, 15.0f, 1e-4);
            EXPECT_NEAR(player.z, 120.0f, 1e-4);
        } else {
            EXPECT_NEAR(player.y, startY, 1e-4);
            EXPECT_NEAR(player.z, startZ, 1e-4);
            EXPECT_EQ(slopeAngleX, 0.0f);
        }
    }
}

// In the air the roll spin falls by 0.12 + 0.12 s a frame and wraps to 2 pi
// below 0; the roll plays at trunc(51.2 s + 51.2). From s = 1 without an
// arrow, s is 0.988, 0.976, 0.964, 0.952 in the four frames: steps of
// 0.23856, 0.23712, 0.23568 and 0.23424; play speeds 101.7856, 101.1712,
// 100.5568 and 99.9424, cut to 101, 101, 100 and 99.
TEST_F(PlayerPhysics, TheRollSpinsWithSpeedAndWrapsToAFullTurn)
{
    player.y = 100.0f;
    player.z = -50.0f;
    player.airborne = 1;
    player.velocityY = 5.0f;
    player.speed = 1.0f;
    setAnimation(ANIM_ROLL);
    rollSpin = 0.5f;

    struct Frame {
        float spin;
        int playSpeed;
    };
    const Frame frames[] = {{0.26144f, 101}, {0.02432f, 101}, {6.2831855f, 100}, {6.0489455f, 99}};
    for (const Frame& frame : frames) {
        SCOPED_TRACE("spin " + std::to_string(frame.spin));
        runGameFrame();
        ASSERT_EQ(player.airborne, 1);
        EXPECT_NEAR(rollSpin, frame.spin, 2e-6);
        EXPECT_EQ(characterAnimation.clips[ANIM_ROLL].playSpeed, frame.playSpeed);
    }

    // The wrap is to 2 pi exactly, whatever is left below 0.
    rollSpin = 0.1f;
    runGameFrame();
    EXPECT_EQ(rollSpin, 6.2831855f);

    // Near the top speed: s = 2.4 plays at trunc(174.08) = 174 and spins by
    // 0.408 a frame.
    player.speed = 2.412f;
    rollSpin = 3.0f;
    runGameFrame();
    EXPECT_EQ(characterAnimation.clips[ANIM_ROLL].playSpeed, 174);
    EXPECT_NEAR(rollSpin, 2.592f, 2e-6);
}

// The spin's step is the float one above 0.12f: 0.120000005 (0x3DF5C290),
// not 0.119999997 (0x3DF5C28F). At rest in the air it is the whole step, so a
// spin of exactly 0.12f goes below 0 and wraps to 2 pi, and a spin of
// 0.120000005 lands on 0 exactly, where it stays (0 is not below 0).
TEST_F(PlayerPhysics, TheRollSpinStepIsTheFloatJustAboveTwelveHundredths)
{
    struct Case {
        uint32_t startBits;
        float speed;
        float expected;
    };
    const Case cases[] = {
        {0x3DF5C28Fu, 0.0f, 6.2831855f}, // 0.12f
        {0x3DF5C290u, 0.0f, 0.0f},       // 0.120000005f
        // From s = 1.012, a frame's friction leaves 0.99999994; the step is
        // then 0.24000001 (0x3E75C290), and 0.24f (0x3E75C28F) is just short
        // of it.
        {0x3E75C28Fu, 1.012f, 6.2831855f},
        {0x3E75C290u, 1.012f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start bits " + std::to_string(c.startBits) + ", speed " + std::to_string(c.speed));
        resetForPlay();
        camera.y = 10.0f;
        camera.z = -32.0f;
        player.y = 100.0f;
        player.z = -50.0f;
        player.airborne = 1;
        player.velocityY = 5.0f;
        player.speed = c.speed;
        setAnimation(ANIM_ROLL);
        float start = 0.0f;
        std::memcpy(&start, &c.startBits, sizeof start);
        rollSpin = start;
        runGameFrame();
        ASSERT_EQ(player.airborne, 1);
        EXPECT_EQ(rollSpin, c.expected);
    }
}

TEST_F(PlayerPhysics, RotateBySlopeTurnsAboutXThenZ)
{
    slopeAngleX = 0.5f;
    slopeAngleZ = 0.0f;
    float probe[3] = {0.0f, -3.5f, 0.0f};
    rotateBySlope(probe);
    EXPECT_NEAR(probe[0], 0.0f, 1e-6);
    EXPECT_NEAR(probe[1], -3.5f * std::cos(0.5f), 1e-6);
    EXPECT_NEAR(probe[2], -3.5f * std::sin(0.5f), 1e-6);

    // X first: (0, 0, 1) goes to (0, -1, 0) by X, then to (1, 0, 0) by Z;
    // the other order would give (0, -1, 0).
    slopeAngleX = 1.5707964f;
    slopeAngleZ = 1.5707964f;
    float v[3] = {0.0f, 0.0f, 1.0f};
    rotateBySlope(v);
    EXPECT_NEAR(v[0], 1.0f, 1e-6);
    EXPECT_NEAR(v[1], 0.0f, 1e-6);
    EXPECT_NEAR(v[2], 0.0f, 1e-6);
    slopeAngleX = 0.0f;
    slopeAngleZ = 0.0f;
}

} // namespace
