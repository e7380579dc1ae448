// What the in-game scene is drawn from that changes from frame to frame: the
// character's drawn tilt, blended toward the slope under its feet, and the
// look-ahead point at the centre of the drawn cell window. The frame steps
// them before drawing (paused frames too); drawing only reads them.
#pragma once

#include <cstdint>

// The drawn cell window is centred this far ahead of the camera.
constexpr double LOOK_AHEAD = 500.0;
// Blend length of the character's tilt, in frames.
constexpr int32_t TILT_FRAMES = 10;

// Centre of the drawn cell window, 500 units ahead of the camera.
extern float lookAheadX;
extern float lookAheadZ;
// The character's drawn tilt, smoothed toward the slope under its feet.
extern float shownTiltX;
extern float shownTiltZ;
extern float tiltFromX;
extern float tiltFromZ;
extern int32_t tiltStepX;
extern int32_t tiltStepZ;

struct GroundPoint {
    float x;
    float z;
};

// The point LOOK_AHEAD units from the eye horizontally along the view.
GroundPoint lookAheadPoint(float eyeX, float eyeZ, float yaw);

// One frame of the drawn tilt's smoothing toward target: after one frame of
// delay, shown moves linearly from `from` to target over TILT_FRAMES frames.
// `step` is 0 while no blend runs.
void stepTilt(float& shown, float& from, int32_t& step, float target);

// One frame of both: the tilt toward the probes' slope angles, the look-ahead
// point from the camera.
void stepSceneView();

// Everything above back to its start value (tests).
void resetSceneView();
