// The camera that trails the player: orbit, yaw, distance limits and the
// lagging height.
#include "game/camera.h"

#include <cmath>

#include "assets/angles.h"
#include "game/matrix.h"

namespace {

constexpr float ORBIT_STEP = 0.02f;
constexpr float NEAREST_DISTANCE = 32.0f;
constexpr float FARTHEST_DISTANCE = 60.0f;
constexpr int32_t MAX_AIR_FRAMES = 30;
constexpr float HEIGHT_LAG_STEP = 0.1f;
constexpr float CAMERA_HEIGHT = 15.0f;
constexpr float LAG_FACTOR = 0.25f;

// Turns the camera about the player's vertical axis; the products are taken
// in double precision so that a long orbit does not drift.
void orbitCamera(const CameraTarget& target, float angle)
{
    float dx = camera.x - target.x;
    float dz = camera.z - target.z;
    double c = cosOf(angle);
    double s = sinOf(angle);
    camera.x = static_cast<float>(target.x + c * dx + s * dz);
    camera.z = static_cast<float>(target.z - s * dx + c * dz);
}

void placeAtDistance(const CameraTarget& target, float distance)
{
    camera.x = static_cast<float>(target.x + distance * sinOf(camera.yaw));
    camera.z = static_cast<float>(target.z - distance * cosOf(camera.yaw));
}

// Moves value toward target by at most step, never past it.
float approach(float value, float target, float step)
{
    if (value < target) {
        value += step;
        if (value > target) {
            value = target;
        }
    } else if (value > target) {
        value -= step;
        if (value < target) {
            value = target;
        }
    }
    return value;
}

} // namespace

Camera camera;

void followCamera(const CameraTarget& target, const Buttons& buttons)
{
    if (buttons.buttonC) {
        orbitCamera(target, ORBIT_STEP);
    }
    if (buttons.buttonD) {
        orbitCamera(target, -ORBIT_STEP);
    }

    if (camera.x == target.x) {
        camera.yaw = camera.z >= target.z ? PI : 0.0f;
    } else {
        double toPlayer = atanOf((camera.z - target.z) / (camera.x - target.x));
        camera.yaw = static_cast<float>(camera.x > target.x ? toPlayer + HALF_PI : toPlayer - HALF_PI);
    }

    // Directly behind or in front (yaw 0) the quotient is 0/0: no limit then
    // applies and the camera stays where it is.
    float distance = static_cast<float>(std::fabs((target.x - camera.x) / sinOf(camera.yaw)));
    if (distance < NEAREST_DISTANCE) {
        placeAtDistance(target, NEAREST_DISTANCE);
    } else if (distance > FARTHEST_DISTANCE) {
        placeAtDistance(target, FARTHEST_DISTANCE);
    }
}

void stepCameraHeight(const CameraTarget& target)
{
    if (target.airborne) {
        if (camera.airFrames < MAX_AIR_FRAMES) {
            ++camera.airFrames;
        }
        camera.heightLag = approach(camera.heightLag, target.velocityY, HEIGHT_LAG_STEP);
    } else {
        if (camera.airFrames > 0) {
            --camera.airFrames;
        }
        camera.heightLag = approach(camera.heightLag, 0.0f, HEIGHT_LAG_STEP);
    }
    camera.y = target.y + CAMERA_HEIGHT - static_cast<float>(camera.airFrames) * LAG_FACTOR * camera.heightLag;
}

void resetCamera()
{
    camera = Camera{};
}
