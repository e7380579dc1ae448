#include <algorithm>
#include <cmath>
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
        runPlayFrame();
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
        runPlayFrame();
        ASSERT_NEAR(player.speed - previous, 0.012f, 1e-6) << "frame " << frame;
        ASSERT_EQ(player.airborne, 0);
        ASSERT_EQ(player.y, 0.0f);
        previous = player.speed;
    }
    EXPECT_EQ(player.speed, 2.4000008f);
    runPlayFrame();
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
        runPlayFrame();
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
    runPlayFrame();
    EXPECT_FLOAT_EQ(player.speed, 0.006f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_STAND);
    runPlayFrame();
    EXPECT_EQ(player.speed, 0.0f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_STAND);
}

TEST_F(PlayerPhysics, AJumpRisesFallsAndLandsOncePerPress)
{
    standAt(0.0f, -50.0f, 0.0f, 0.0f);
    hold(KEY_LCTRL);
    runPlayFrame();
    EXPECT_EQ(player.velocityY, 2.0f);
    EXPECT_EQ(player.y, 2.0f);
    EXPECT_EQ(player.airborne, 1);
    EXPECT_EQ(player.airMode, 1);
    runPlayFrame();
    EXPECT_EQ(player.velocityY, 1.95f);
    EXPECT_EQ(characterAnimation.toClip, ANIM_ROLL);
    EXPECT_EQ(characterAnimation.clips[ANIM_ROLL].playSpeed, 51);

    // Still holding the button: the landing leads to standing, not to a
    // second jump.
    int landedAt = 0;
    float lowest = 0.0f;
    for (int frame = 3; frame <= 120 && landedAt == 0; ++frame) {
        runPlayFrame();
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
        runPlayFrame();
        ASSERT_EQ(player.airborne, 0);
    }
    EXPECT_EQ(characterAnimation.toClip, ANIM_STAND);
    EXPECT_EQ(characterAnimation.fromClip, ANIM_STAND);
    EXPECT_EQ(rollSpin, 0.0f);

    release(KEY_LCTRL);
    runPlayFrame();
    hold(KEY_LCTRL);
    runPlayFrame();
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
        runPlayFrame();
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
        runPlayFrame();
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
            runPlayFrame();
            ASSERT_EQ(player.airborne, 0);
        }
        SCOPED_TRACE(c.expectedY);
        EXPECT_GT(std::fabs(player.x), 35.0f);
        EXPECT_EQ(player.y, c.expectedY);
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
