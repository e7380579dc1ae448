/*
 * Runs the player's per-frame control code on simulated keys and checks the steering, jump, button
 * and free-flight state it leaves behind. The tests set keys with hold and release, run
 * updatePlayerControl or a whole runGameFrame, and then read shared state such as player and
 * freeFlyMode. Keys stay down from frame to frame until released, which is how a press is told
 * from a hold.
 */
#include <cmath>
#include <vector>

#include "play_fixture.h"

namespace {

// Angles count 256 to a full turn: left is 64, down 128, right 192, and up is either 0 or 256. The
// facing shifts by a whole turn when it is more than 128 from the target: 63 is 129 away from 192
// and becomes 319, while 192 is exactly 128 away from 64 and stays.
struct SteerCase {
    std::vector<int> held;
    int32_t direction;
    int32_t expectedTarget;
    int32_t expectedDirection;
    int32_t expectedMoving;
};

class PlayerControl : public PlayTest {};

TEST_F(PlayerControl, ArrowsAverageIntoATargetOnTheNearSideOfTheFacing)
{
    // Up alone counts as 256 from a facing of 200 but as 0 from 128. Right and up average 192 and
    // 256 to 224 from a facing of 20, but 192 and 0 to 96 from 100.
    const SteerCase cases[] = {
        {{}, 77, 0, 77, 0},
        {{KEY_UP}, 200, 256, 200, 1},
        {{KEY_UP}, 100, 0, 100, 1},
        {{KEY_UP}, 128, 0, 128, 1},
        {{KEY_LEFT, KEY_UP}, 10, 32, 10, 1},
        {{KEY_RIGHT, KEY_UP}, 20, 224, 276, 1},
        {{KEY_RIGHT, KEY_UP}, 100, 96, 100, 1},
        {{KEY_LEFT, KEY_RIGHT}, 100, 128, 100, 1},
        {{KEY_LEFT}, 250, 64, -6, 1},
        {{KEY_LEFT}, 192, 64, 192, 1},
        {{KEY_RIGHT}, 63, 192, 319, 1},
        {{KEY_DOWN}, 5, 128, 5, 1},
        // 192 + 0 + 128 over three buttons truncates 106.67 to 106.
        {{KEY_RIGHT, KEY_UP, KEY_DOWN}, 100, 106, 100, 1},
        {{KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}, 150, 160, 150, 1},
    };
    for (const SteerCase& c : cases) {
        releaseAll();
        for (int key : c.held) {
            hold(key);
        }
        player.direction = c.direction;
        // No row expects 99, so a target left unwritten fails. Likewise, moving starts at 1 so
        // that the row without arrows has to clear it.
        player.targetDirection = 99;
        player.moving = 1;
        updatePlayerControl();
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << ", " << c.held.size() << " arrows");
        EXPECT_EQ(player.targetDirection, c.expectedTarget);
        EXPECT_EQ(player.direction, c.expectedDirection);
        EXPECT_EQ(player.moving, c.expectedMoving);
        EXPECT_EQ(freeFlyMode, 0);
    }
}

TEST_F(PlayerControl, AHeldJumpButtonJumpsOncePerPress)
{
    hold(KEY_LCTRL);
    std::vector<int32_t> requests;
    for (int frame = 0; frame < 4; ++frame) {
        updatePlayerControl();
        requests.push_back(player.jumpRequested);
        EXPECT_EQ(playerButtons.buttonA, frame == 0 ? 1 : 0);
    }
    release(KEY_LCTRL);
    // A frame must run with the key up, or the two holds would look like one and the last request
    // would be 0.
    updatePlayerControl();
    requests.push_back(player.jumpRequested);
    hold(KEY_LCTRL);
    updatePlayerControl();
    requests.push_back(player.jumpRequested);
    EXPECT_EQ(requests, (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
}

TEST_F(PlayerControl, ButtonsCAndDStayHeldWhileSteering)
{
    hold(KEY_Z);
    hold(KEY_X);
    hold(KEY_RETURN);
    updatePlayerControl();
    // The second frame tells the two kinds of button apart: a press would have dropped back to 0
    // by now.
    updatePlayerControl();
    EXPECT_EQ(playerButtons.buttonC, 1);
    EXPECT_EQ(playerButtons.buttonD, 1);
    // start is a press: only the first frame of the hold reports it.
    EXPECT_EQ(playerButtons.start, 0);
}

TEST_F(PlayerControl, ShiftTogglesFreeFlyOncePerPress)
{
    hold(KEY_LSHIFT);
    updatePlayerControl();
    EXPECT_EQ(freeFlyMode, 1);
    updatePlayerControl();
    EXPECT_EQ(freeFlyMode, 1);
    release(KEY_LSHIFT);
    updatePlayerControl();
    hold(KEY_LSHIFT);
    updatePlayerControl();
    EXPECT_EQ(freeFlyMode, 0);
}

class FreeFly : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        freeFlyMode = 1;
        player.x = 10.0f;
        player.y = 3.0f;
        player.z = -4.0f;
        camera.x = 10.0f;
        camera.y = 10.0f;
        camera.z = -36.0f;
    }
};

TEST_F(FreeFly, ArrowsMovePlayerAndCameraRelativeToTheYaw)
{
    struct FlyCase {
        float yaw;
        int key;
        float dx;
        float dz;
    };
    // Yaw 0 has the camera on the -z side looking along +z; a quarter turn
    // puts it on the +x side looking along -x.
    const FlyCase cases[] = {
        {0.0f, KEY_UP, 0.0f, 1.0f},
        {0.0f, KEY_DOWN, 0.0f, -1.0f},
        {0.0f, KEY_LEFT, -1.0f, 0.0f},
        {0.0f, KEY_RIGHT, 1.0f, 0.0f},
        {1.5707964f, KEY_UP, -1.0f, 0.0f},
        {1.5707964f, KEY_LEFT, 0.0f, -1.0f},
    };
    for (const FlyCase& c : cases) {
        // Each row expects one step from the same starting point, so the positions left by the
        // previous row must go.
        SetUp();
        camera.yaw = c.yaw;
        hold(c.key);
        runGameFrame();
        releaseAll();
        SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << ", key " << c.key);
        // The quarter turn is a rounded float, so its sine and cosine are slightly off and the
        // moved coordinates need a tolerance.
        EXPECT_NEAR(player.x, 10.0f + c.dx, 1e-5);
        EXPECT_NEAR(player.z, -4.0f + c.dz, 1e-5);
        EXPECT_NEAR(camera.x, 10.0f + c.dx, 1e-5);
        EXPECT_NEAR(camera.z, -36.0f + c.dz, 1e-5);
        EXPECT_EQ(player.y, 3.0f);
        EXPECT_EQ(camera.yaw, c.yaw);
        EXPECT_EQ(player.speed, 0.0f);
    }
}

TEST_F(FreeFly, HeightMovesRoundToFloatAfterEachDoubleStep)
{
    // Near zero adding 1.2 in double and rounding differs from adding 1.2f.
    camera.y = -10.0f;
    // While Z is held, up and down change the height instead of x and z: by 1 a frame for the
    // player, so 3 + 40 = 43, and by 1.2 for the camera.
    hold(KEY_Z);
    hold(KEY_UP);
    float cameraY = camera.y;
    float floatSum = camera.y;
    bool roundingShows = false;
    for (int frame = 0; frame < 40; ++frame) {
        runGameFrame();
        cameraY = static_cast<float>(cameraY + 1.2);
        floatSum += 1.2f;
        ASSERT_EQ(camera.y, cameraY) << "frame " << frame;
        roundingShows = roundingShows || cameraY != floatSum;
    }
    // The fixture only shows the rounding if the two ways of adding differ.
    ASSERT_TRUE(roundingShows);
    EXPECT_EQ(player.y, 43.0f);
    EXPECT_EQ(player.x, 10.0f);
    EXPECT_EQ(player.z, -4.0f);

    release(KEY_UP);
    hold(KEY_DOWN);
    runGameFrame();
    EXPECT_EQ(player.y, 42.0f);
    EXPECT_EQ(camera.y, static_cast<float>(cameraY - 1.2));
}

TEST_F(FreeFly, PlacesOneObjectPerPressAboveThePlayer)
{
    hold(KEY_X);
    for (int frame = 0; frame < 5; ++frame) {
        runGameFrame();
    }
    release(KEY_X);
    hold(KEY_LCTRL);
    runGameFrame();
    // The spring's button asks for a jump too; the physics sees it only
    // after the flight, if it is still that frame.
    EXPECT_EQ(player.jumpRequested, 1);
    // The key is still down, so this frame must neither ask for another jump nor fill slot 870.
    runGameFrame();
    EXPECT_EQ(player.jumpRequested, 0);

    EXPECT_EQ(gameObjects[868].type, OBJ_RING);
    EXPECT_EQ(gameObjects[868].y, 7.0f);
    EXPECT_EQ(gameObjects[869].type, OBJ_SPRING);
    EXPECT_EQ(gameObjects[869].x, 10.0f);
    EXPECT_FLOAT_EQ(gameObjects[869].y, 4.8f);
    EXPECT_EQ(gameObjects[869].z, -4.0f);
    EXPECT_EQ(gameObjects[870].type, OBJ_NONE);
    EXPECT_EQ(placeCursor, 869);
    EXPECT_EQ(freeFlyMode, 1);
}

} // namespace
