// Player control: the arrows become a direction request relative to the
// camera; in free-fly mode they fly the player and the camera instead.
#include "game/control.h"

#include "app/buttons.h"
#include "assets/angles.h"
#include "game/camera.h"
#include "game/matrix.h"
#include "game/objects.h"
#include "game/player.h"

namespace {

constexpr double FLY_RISE_PLAYER = 1.0;
// The camera rises a little faster than the player while flying.
constexpr double FLY_RISE_CAMERA = 1.2;
constexpr float SPRING_PLACE_HEIGHT = 1.8f;
constexpr float RING_PLACE_HEIGHT = 4.0f;
// Press-read ranges over the Buttons positions (start is 4).
constexpr uint8_t FIRST_PRESS_BUTTON = 4;
constexpr uint8_t STEER_PRESS_END = 7;
constexpr uint8_t FLY_PRESS_END = 9;

// Each free-fly move is done in double precision and stored back as float.
void moveBy(float& value, double amount)
{
    value = static_cast<float>(value + amount);
}

void flyHorizontally(double dx, double dz)
{
    moveBy(player.x, dx);
    moveBy(camera.x, dx);
    moveBy(player.z, dz);
    moveBy(camera.z, dz);
}

bool fly()
{
    const Buttons& held = playerButtons;
    double sideX = cosOf(camera.yaw);
    double sideZ = sinOf(camera.yaw);
    if (held.left) {
        flyHorizontally(-sideX, -sideZ);
    }
    if (held.right) {
        flyHorizontally(sideX, sideZ);
    }
    if (held.buttonC) {
        if (held.up) {
            moveBy(player.y, FLY_RISE_PLAYER);
            moveBy(camera.y, FLY_RISE_CAMERA);
        }
        if (held.down) {
            moveBy(player.y, -FLY_RISE_PLAYER);
            moveBy(camera.y, -FLY_RISE_CAMERA);
        }
    } else {
        // With yaw - pi/2 this is straight away from the camera for up.
        double forwardX = cosOf(camera.yaw - HALF_PI);
        double forwardZ = sinOf(camera.yaw - HALF_PI);
        if (held.up) {
            flyHorizontally(-forwardX, -forwardZ);
        }
        if (held.down) {
            flyHorizontally(forwardX, forwardZ);
        }
    }

    readButtonPresses(playerButtons, FIRST_PRESS_BUTTON, FLY_PRESS_END);
    if (playerButtons.buttonA) {
        placeObject(OBJ_SPRING, player.x, player.y + SPRING_PLACE_HEIGHT, player.z);
    }
    if (playerButtons.buttonD) {
        placeObject(OBJ_RING, player.x, player.y + RING_PLACE_HEIGHT, player.z);
    }
    return playerButtons.buttonA || playerButtons.buttonD;
}

// Sums the held arrows into a target direction. The current direction is
// shifted by a full turn where that keeps the average on the near side:
// left with a facing past right, right with a facing before left, and up as
// 256 rather than 0 once the facing is past down.
void steer()
{
    const Buttons& held = playerButtons;
    int32_t count = 0;
    if (held.left) {
        player.targetDirection += DIR_LEFT;
        if (player.direction > DIR_RIGHT) {
            player.direction -= 256;
        }
        ++count;
    }
    if (held.right) {
        if (player.direction < DIR_LEFT) {
            player.direction += 256;
        }
        player.targetDirection += DIR_RIGHT;
        ++count;
    }
    if (held.up) {
        player.targetDirection += player.direction > DIR_DOWN ? 256 : DIR_UP;
        ++count;
    }
    if (held.down) {
        player.targetDirection += DIR_DOWN;
        ++count;
    }
    if (count > 0) {
        player.moving = 1;
        player.targetDirection /= count;
    }

    readButtonPresses(playerButtons, FIRST_PRESS_BUTTON, STEER_PRESS_END);
}

} // namespace

int32_t freeFlyMode = 0;

bool updatePlayerControl()
{
    bool placed = false;
    player.moving = 0;
    player.jumpRequested = 0;
    player.targetDirection = 0;
    readButtons(playerButtons);

    if (freeFlyMode) {
        placed = fly();
    } else {
        steer();
    }

    if (playerButtons.buttonA) {
        player.jumpRequested = 1;
    }
    if (playerButtons.buttonB) {
        freeFlyMode = freeFlyMode ? 0 : 1;
    }
    return placed;
}

void resetControl()
{
    freeFlyMode = 0;
}
