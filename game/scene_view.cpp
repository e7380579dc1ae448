#include "game/scene_view.h"

#include <cmath>

#include "game/camera.h"
#include "game/matrix.h"
#include "game/probes.h"

float lookAheadX = 0.0f;
float lookAheadZ = 0.0f;
float shownTiltX = 0.0f;
float shownTiltZ = 0.0f;
float tiltFromX = 0.0f;
float tiltFromZ = 0.0f;
int32_t tiltStepX = 0;
int32_t tiltStepZ = 0;

GroundPoint lookAheadPoint(float eyeX, float eyeZ, float yaw)
{
    const double x = eyeX - sinOf(yaw) * LOOK_AHEAD;
    const double z = eyeZ + cosOf(yaw) * LOOK_AHEAD;
    return {static_cast<float>(x), static_cast<float>(z)};
}

void stepTilt(float& shown, float& from, int32_t& step, float target)
{
    // A slope without a value (from a degenerate triangle) counts as level
    // ground rather than poisoning the drawn tilt for good.
    if (!std::isfinite(target)) {
        target = 0.0f;
    }
    if (from == target) {
        return;
    }
    // The first frame of a change only records where the blend starts.
    if (step == 0) {
        from = shown;
        step = 1;
        return;
    }
    shown = static_cast<float>(TILT_FRAMES - step) * (from * 0.1f) + (target * 0.1f) * static_cast<float>(step);
    step += 1;
    if (step > TILT_FRAMES) {
        shown = target;
        from = target;
        step = 0;
    }
}

void stepSceneView()
{
    stepTilt(shownTiltX, tiltFromX, tiltStepX, slopeAngleX);
    stepTilt(shownTiltZ, tiltFromZ, tiltStepZ, slopeAngleZ);
    const GroundPoint ahead = lookAheadPoint(camera.x, camera.z, camera.yaw);
    lookAheadX = ahead.x;
    lookAheadZ = ahead.z;
}

void resetSceneView()
{
    lookAheadX = 0.0f;
    lookAheadZ = 0.0f;
    shownTiltX = 0.0f;
    shownTiltZ = 0.0f;
    tiltFromX = 0.0f;
    tiltFromZ = 0.0f;
    tiltStepX = 0;
    tiltStepZ = 0;
}
