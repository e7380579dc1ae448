// The camera that trails the player.
#pragma once

#include <cstdint>

#include "app/buttons.h"

struct Camera {
    float x, y, z;
    float yaw;
    float heightLag;
    int32_t airFrames;
};

extern Camera camera;

// What the camera trails, handed over by the player's step: where the player
// stands and how it falls.
struct CameraTarget {
    float x, y, z;
    float velocityY;
    int32_t airborne;
};

// Orbits on the held camera buttons (buttonC, buttonD), then faces the target
// and keeps 32 to 60 units from it.
void followCamera(const CameraTarget& target, const Buttons& buttons);
void stepCameraHeight(const CameraTarget& target);
void resetCamera();
