// The camera that trails the player.
#pragma once

#include <cstdint>

struct Camera {
    float x, y, z;
    float yaw;
    float heightLag;
    int32_t airFrames;
};

extern Camera camera;

void followCamera();
void stepCameraHeight();
void resetCamera();
