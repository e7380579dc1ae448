// Rings, sparkles and springs in one fixed table.
#pragma once

#include <cstdint>

#include "game/step_events.h"

constexpr int MAX_OBJECTS = 1100;
constexpr uint8_t OBJ_NONE = 0;
constexpr uint8_t OBJ_RING = 1;
constexpr uint8_t OBJ_SPARKLE = 3;
constexpr uint8_t OBJ_SPRING = 4;

struct GameObject {
    uint8_t type;
    float x, y, z;
    // Counts a sparkle's updates; the 16th clears the slot's type to OBJ_NONE but leaves active at
    // 1.
    int32_t timer;
    int32_t active;
};

extern GameObject gameObjects[MAX_OBJECTS];
extern int32_t placeCursor;
// Radians, brought back by TWO_PI once it passes a full turn.
extern float ringSpin;

void placeFixedObjects();
void placeObject(uint8_t type, float x, float y, float z);
// Returns the rings collected and the spring's throw of this step.
StepEvents updateObjects();
void resetObjects();
