#include <cmath>

#include "play_fixture.h"

namespace {

class CameraFollow : public PlayTest {
protected:
    // Where the player stands, as its step hands it to the camera.
    CameraTarget target{};

    float horizontalDistance() const { return std::hypot(camera.x - target.x, camera.z - target.z); }
};

TEST_F(CameraFollow, YawFacesThePlayerAndDistanceStaysBetween32And60)
{
    struct FollowCase {
        const char* name;
        float cameraX;
        float cameraZ;
        float expectedYaw;
        float expectedX;
        float expectedZ;
    };
    // The player stands at (5, 7); yaw puts the camera at
    // player + distance * (sin yaw, -cos yaw).
    const FollowCase cases[] = {
        // Straight behind: yaw 0, sin 0 makes the distance 0/0 and no limit
        // applies, even at 10 units.
        {"behind, near", 5.0f, -3.0f, 0.0f, 5.0f, -3.0f},
        {"behind, far", 5.0f, -200.0f, 0.0f, 5.0f, -200.0f},
        // Straight ahead: yaw pi and the camera is pushed to 32 on the +Z side.
        {"ahead", 5.0f, 17.0f, 3.1415927f, 5.0f, 39.0f},
        {"left, in range", -35.0f, 7.0f, -1.5707964f, -35.0f, 7.0f},
        {"right, too near", 15.0f, 7.0f, 1.5707964f, 37.0f, 7.0f},
        {"right, too far", 105.0f, 7.0f, 1.5707964f, 65.0f, 7.0f},
        {"diagonal, too far", 105.0f, -93.0f, 0.7853982f, 47.426407f, -35.426407f},
    };
    for (const FollowCase& c : cases) {
        resetCamera();
        target.x = 5.0f;
        target.z = 7.0f;
        camera.x = c.cameraX;
        camera.z = c.cameraZ;
        followCamera(target, playerButtons);
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(camera.yaw, c.expectedYaw, 1e-6);
        EXPECT_NEAR(camera.x, c.expectedX, 1e-4);
        EXPECT_NEAR(camera.z, c.expectedZ, 1e-4);
    }
}

TEST_F(CameraFollow, OrbitButtonsTurnTheCameraAboutThePlayer)
{
    target.x = 5.0f;
    target.z = 7.0f;
    const float startX = 5.0f + 40.0f * std::sin(0.3f);
    const float startZ = 7.0f - 40.0f * std::cos(0.3f);

    struct OrbitCase {
        int keys[2];
        double turn;
    };
    // Positive orbits (C) lower the yaw: x + cos*dx + sin*dz turns clockwise
    // seen from above.
    const OrbitCase cases[] = {
        {{KEY_Z, 0}, -0.02},
        {{KEY_X, 0}, 0.02},
        {{KEY_Z, KEY_X}, 0.0},
    };
    for (const OrbitCase& c : cases) {
        releaseAll();
        camera.x = startX;
        camera.z = startZ;
        for (int key : c.keys) {
            if (key) {
                hold(key);
            }
        }
        readButtons(playerButtons);
        followCamera(target, playerButtons);
        SCOPED_TRACE(::testing::Message() << "turn " << c.turn);
        EXPECT_NEAR(camera.yaw, 0.3 + c.turn, 1e-5);
        EXPECT_NEAR(horizontalDistance(), 40.0f, 1e-4);
    }

    // Both held: +0.02 then -0.02 of the rotated position, in one frame.
    camera.x = startX;
    camera.z = startZ;
    float dx = camera.x - target.x;
    float dz = camera.z - target.z;
    float midX = static_cast<float>(target.x + cosOf(0.02f) * dx + sinOf(0.02f) * dz);
    float midZ = static_cast<float>(target.z - sinOf(0.02f) * dx + cosOf(0.02f) * dz);
    dx = midX - target.x;
    dz = midZ - target.z;
    float endX = static_cast<float>(target.x + cosOf(-0.02f) * dx + sinOf(-0.02f) * dz);
    float endZ = static_cast<float>(target.z - sinOf(-0.02f) * dx + cosOf(-0.02f) * dz);
    followCamera(target, playerButtons);
    EXPECT_EQ(camera.x, endX);
    EXPECT_EQ(camera.z, endZ);
}

TEST_F(CameraFollow, HeightLagFadesAfterALanding)
{
    camera.airFrames = 30;
    camera.heightLag = -1.5f;
    target.y = 2.0f;
    target.airborne = 0;
    int lagZeroAt = 0;
    int airFramesZeroAt = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        stepCameraHeight(target);
        if (frame == 1) {
            EXPECT_FLOAT_EQ(camera.heightLag, -1.4f);
            EXPECT_EQ(camera.airFrames, 29);
            EXPECT_FLOAT_EQ(camera.y, 2.0f + 15.0f - 29 * 0.25f * -1.4f);
        }
        if (camera.heightLag == 0.0f && lagZeroAt == 0) {
            lagZeroAt = frame;
        }
        if (camera.airFrames == 0 && airFramesZeroAt == 0) {
            airFramesZeroAt = frame;
        }
    }
    EXPECT_EQ(lagZeroAt, 15);
    EXPECT_EQ(airFramesZeroAt, 30);
    EXPECT_EQ(camera.heightLag, 0.0f);
    EXPECT_EQ(camera.y, 17.0f);
}

TEST_F(CameraFollow, HeightLagFollowsTheVerticalSpeedInTheAir)
{
    target.airborne = 1;
    target.velocityY = 0.25f;
    target.y = 10.0f;
    stepCameraHeight(target);
    EXPECT_FLOAT_EQ(camera.heightLag, 0.1f);
    stepCameraHeight(target);
    stepCameraHeight(target);
    // Stops at the speed instead of passing it.
    EXPECT_EQ(camera.heightLag, 0.25f);
    EXPECT_EQ(camera.y, 10.0f + 15.0f - 3 * 0.25f * 0.25f);

    target.velocityY = -1.0f;
    for (int frame = 0; frame < 40; ++frame) {
        stepCameraHeight(target);
    }
    EXPECT_EQ(camera.airFrames, 30);
    EXPECT_EQ(camera.heightLag, -1.0f);
    // A falling player finds the camera above its normal height.
    EXPECT_EQ(camera.y, 10.0f + 15.0f + 7.5f);
}

} // namespace
