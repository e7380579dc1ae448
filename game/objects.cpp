// Rings, sparkles and springs: the fixed table, placement and the per-frame
// update.
#include "game/objects.h"

#include "assets/angles.h"
#include "game/player.h"

namespace {

constexpr int32_t FIRST_PLACED_SLOT = 868;
// Once the table is full, placements recycle the last hundred slots.
constexpr int32_t RECYCLED_SLOTS_START = 1000;
// Reach of the touch test, squared (a radius of 6 units).
constexpr float TOUCH_DISTANCE_SQUARED = 36.0f;
constexpr int32_t SPARKLE_LAST_FRAME = 15;
constexpr float SPRING_SPEED = 4.0f;
constexpr float RING_SPIN_STEP = 0.05f;

void setSlot(GameObject& slot, uint8_t type, float x, float y, float z)
{
    slot.type = type;
    slot.x = x;
    slot.y = y;
    slot.z = z;
    slot.timer = 0;
    slot.active = 1;
}

// Measured from a point above the feet: probeY is about -3.5 on the ground
// and -4 in the air, so subtracting it lifts the player's point.
float distanceSquaredToPlayer(const GameObject& slot)
{
    float dy = slot.y - player.y + player.probeY;
    float dx = slot.x - player.x;
    float dz = slot.z - player.z;
    return dy * dy + dx * dx + dz * dz;
}

} // namespace

GameObject gameObjects[MAX_OBJECTS];
int32_t placeCursor = FIRST_PLACED_SLOT;
float ringSpin = 0.0f;

void placeFixedObjects()
{
    for (int i = 0; i <= 5; ++i) {
        setSlot(gameObjects[i], OBJ_RING, -8.0f * static_cast<float>(i) - 10.0f, 5.0f, -20.0f);
    }
    for (int i = 10; i <= 13; ++i) {
        setSlot(gameObjects[i], OBJ_RING, -50.0f, 12.0f, 8.0f * static_cast<float>(i) - 60.0f);
    }
    setSlot(gameObjects[14], OBJ_SPRING, -80.0f, 1.5f, 50.0f);
}

void placeObject(uint8_t type, float x, float y, float z)
{
    // The cursor stays on a slot that has become free again, so it is reused.
    if (gameObjects[placeCursor].type != OBJ_NONE) {
        ++placeCursor;
        if (placeCursor >= MAX_OBJECTS) {
            placeCursor = RECYCLED_SLOTS_START;
        }
    }
    setSlot(gameObjects[placeCursor], type, x, y, z);
}

StepEvents updateObjects()
{
    StepEvents events;
    for (GameObject& slot : gameObjects) {
        if (slot.active <= 0) {
            continue;
        }
        switch (slot.type) {
        case OBJ_RING:
            if (distanceSquaredToPlayer(slot) < TOUCH_DISTANCE_SQUARED) {
                slot.type = OBJ_SPARKLE;
                events.fired |= EVENT_RING;
            }
            break;
        case OBJ_SPARKLE:
            ++slot.timer;
            if (slot.timer > SPARKLE_LAST_FRAME) {
                slot.timer = 0;
                slot.type = OBJ_NONE;
            }
            break;
        case OBJ_SPRING:
            if (distanceSquaredToPlayer(slot) < TOUCH_DISTANCE_SQUARED) {
                // The spring holds a player it threw for a few steps more;
                // only a player not yet rising faster than a jump is a throw.
                if (player.airborne == 0 || player.velocityY <= JUMP_SPEED)
                    events.fired |= EVENT_SPRING;
                player.velocityY = SPRING_SPEED;
                player.airborne = 1;
            }
            break;
        default:
            break;
        }
    }
    ringSpin += RING_SPIN_STEP;
    if (ringSpin > TWO_PI) {
        ringSpin -= TWO_PI;
    }
    return events;
}

void resetObjects()
{
    for (GameObject& slot : gameObjects) {
        slot = GameObject{};
    }
    placeCursor = FIRST_PLACED_SLOT;
    ringSpin = 0.0f;
}
