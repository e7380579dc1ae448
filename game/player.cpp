// The player character's physics: turning and speed, gravity and jumps, the
// ground and landing probes, the animation choice and the camera.
#include "game/player.h"

#include "assets/angles.h"
#include "game/animation.h"
#include "game/camera.h"
#include "game/matrix.h"
#include "game/probes.h"

namespace {

// Below this (and below 0) a decelerating speed is snapped to rest.
constexpr float REST_SNAP = -0.05f;
constexpr float AIR_PROBE_LENGTH = 4.0f;
// The ground probe starts this fraction of its length above the feet.
constexpr float PROBE_LIFT = 0.75f;
// Key-frame sub-steps per unit of speed for the walk and the roll.
constexpr float WALK_PLAY_RATE = 51.2f;

// The low 8 bits of the truncated value; speeds keep it far inside int32.
uint8_t playSpeedFor(float value)
{
    return static_cast<uint8_t>(static_cast<int32_t>(value));
}

void turnAndAccelerate()
{
    float& s = player.speed;
    if (!player.moving) {
        if (s > 0.0f) {
            s -= FRICTION;
        }
        if (s < 0.0f && s > REST_SNAP) {
            s = 0.0f;
        }
        return;
    }

    int32_t step = player.airMode == 1 ? AIR_TURN_STEP : GROUND_TURN_STEP;
    float cost = player.airMode == 1 ? AIR_TURN_COST : GROUND_TURN_COST;
    if (player.direction < player.targetDirection) {
        player.direction += step;
        if (s > 0.0f) {
            s -= cost;
        }
        if (player.direction > player.targetDirection) {
            player.direction = player.targetDirection;
        }
    } else if (player.direction > player.targetDirection) {
        player.direction -= step;
        if (s > 0.0f) {
            s -= cost;
        }
        if (player.direction < player.targetDirection) {
            player.direction = player.targetDirection;
        }
    }
    if (s < MAX_SPEED) {
        s += ACCELERATION;
    }
}

bool updateVerticalState()
{
    if (player.airborne == 1) {
        player.airMode = 1;
        player.velocityY -= GRAVITY;
        setAnimation(ANIM_ROLL);
        rollSpin -= ROLL_SPIN_STEP + ROLL_SPIN_STEP * player.speed;
        if (rollSpin < 0.0f) {
            rollSpin = TWO_PI;
        }
        characterAnimation.clips[ANIM_ROLL].playSpeed =
            playSpeedFor(player.speed * WALK_PLAY_RATE + WALK_PLAY_RATE);
        return false;
    }

    if (player.speed >= WALK_THRESHOLD) {
        setAnimation(ANIM_WALK);
        characterAnimation.clips[ANIM_WALK].playSpeed = playSpeedFor(player.speed * WALK_PLAY_RATE);
    } else {
        setAnimation(ANIM_STAND);
    }
    player.airMode = 0;
    if (player.jumpRequested == 1) {
        player.airborne = 1;
        player.velocityY = JUMP_SPEED;
        player.airMode = 1;
        slopeAngleX = 0.0f;
        slopeAngleZ = 0.0f;
        return true;
    }
    return false;
}

void moveFeetAlongProbe(float factor)
{
    player.x += factor * player.probeX;
    player.y += factor * player.probeY;
    player.z += factor * player.probeZ;
}

// In the air the probe looks back up along this frame's fall, so it finds a
// surface the feet went through during the previous move.
bool landIfFalling()
{
    if (player.velocityY >= 0.0f) {
        return false;
    }
    if (probeSurface(player.x, player.y, player.z, player.velocityX, -player.velocityY, player.velocityZ)) {
        player.velocityY = 0.0f;
        player.airborne = 0;
        player.airMode = 0;
        return true;
    }
    return false;
}

// On the ground the run follows the last slope, and the probe, turned by the
// same slope, runs from 2.625 above the feet to 0.875 below them on flat
// ground.
void followGround()
{
    float velocity[3] = {player.velocityX, 0.0f, player.velocityZ};
    rotateBySlope(velocity);
    player.velocityX = velocity[0];
    player.velocityY = velocity[1];
    player.velocityZ = velocity[2];
    float probe[3] = {0.0f, -GROUND_PROBE_LENGTH, 0.0f};
    rotateBySlope(probe);
    player.probeX = probe[0];
    player.probeY = probe[1];
    player.probeZ = probe[2];
    moveFeetAlongProbe(-PROBE_LIFT);
    if (probeSurface(player.x, player.y, player.z, player.probeX, player.probeY, player.probeZ)) {
        player.airborne = 0;
        player.airMode = 0;
        return;
    }
    player.airborne = 1;
    moveFeetAlongProbe(PROBE_LIFT);
}

} // namespace

Player player;
Buttons playerButtons;

void rotateBySlope(float vector[3])
{
    setIdentity(objectMatrix);
    buildRotationX(slopeAngleX);
    multiplyMatrix(objectMatrix, workMatrix);
    buildRotationZ(slopeAngleZ);
    multiplyMatrix(objectMatrix, workMatrix);
    Float3 turned = transformDirection(objectMatrix, Float3{vector[0], vector[1], vector[2]});
    vector[0] = turned.x;
    vector[1] = turned.y;
    vector[2] = turned.z;
}

StepEvents updatePlayerPhysics()
{
    StepEvents events;
    turnAndAccelerate();
    if (updateVerticalState())
        events.fired |= EVENT_JUMP;

    double forward = player.speed;
    player.velocityX = static_cast<float>(-sinOf(player.facingAngle) * forward);
    player.velocityZ = static_cast<float>(cosOf(player.facingAngle) * forward);

    player.probeX = 0.0f;
    player.probeY = -AIR_PROBE_LENGTH;
    player.probeZ = 0.0f;

    if (player.airborne == 1) {
        if (landIfFalling())
            events.fired |= EVENT_LANDING;
    } else {
        followGround();
    }

    player.x += player.velocityX;
    player.y += player.velocityY;
    player.z += player.velocityZ;

    const CameraTarget target{player.x, player.y, player.z, player.velocityY, player.airborne};
    followCamera(target, playerButtons);
    if (player.moving == 1) {
        player.facingAngle = static_cast<float>(player.direction) * DIRECTION_TO_RADIANS + camera.yaw;
    }
    stepCameraHeight(target);
    return events;
}

void resetPlayer()
{
    player = Player{};
    playerButtons = Buttons{};
}
