// The player character and its physics.
#pragma once

#include <cstdint>

#include "app/buttons.h"
#include "game/step_events.h"

struct Player {
    float x, y, z;
    float velocityX, velocityY, velocityZ;
    float probeX, probeY, probeZ;
    float speed;
    int32_t direction;
    int32_t targetDirection;
    // Radians: direction plus the camera's yaw, refreshed after the move while moving is 1, so
    // velocity uses the previous frame's angle.
    float facingAngle;
    uint8_t airMode;
    int32_t airborne;
    int32_t moving;
    int32_t jumpRequested;
};

// Tested before ACCELERATION is added, so speed can end up to one step higher, just under 2.412.
constexpr float MAX_SPEED = 2.4f;
constexpr float ACCELERATION = 0.012f;
constexpr float FRICTION = 0.012f;
constexpr int32_t GROUND_TURN_STEP = 8;
constexpr float GROUND_TURN_COST = 0.01f;
constexpr int32_t AIR_TURN_STEP = 6;
constexpr float AIR_TURN_COST = 0.02f;
constexpr float GRAVITY = 0.05f;
constexpr float JUMP_SPEED = 2.0f;
constexpr float WALK_THRESHOLD = 0.01f;
constexpr float GROUND_PROBE_LENGTH = 3.5f;
constexpr float ROLL_SPIN_STEP = 0.120000005f;
constexpr float DIRECTION_TO_RADIANS = 0.024543693f;

extern Player player;
extern Buttons playerButtons;

// Returns the jump and the landing when the step made them.
StepEvents updatePlayerPhysics();
void rotateBySlope(float vector[3]);
// Player and its buttons back to the program-start state (tests).
void resetPlayer();
