// The in-game scene: the camera view, the background dome, the level cells
// around a point ahead of the camera with a distance fade, the character (or
// the free-fly cursor), the objects and their blob shadows.
#pragma once

#include <cstdint>

#include "game/level.h"
#include "game/matrix.h"
#include "game/scene_view.h"
#include "render/scene_math.h"

// The camera position last used for the view; centre of the dome.
extern Float3 eyePosition;
// The look-ahead point and the drawn tilt are in game/scene_view.h: the frame
// steps them, drawing only reads them.

constexpr int32_t OBJECT_KIND_RING = 0;
constexpr int32_t OBJECT_KIND_SPRING = 1;
constexpr int32_t OBJECT_KIND_SPARKLE = 2;
// Every shadow probes this far down (a negative drop).
constexpr float SHADOW_DROP = -30.0f;
// Half sizes of the player's and a ring's shadow.
constexpr float PLAYER_SHADOW_HALF_X = 2.5f;
constexpr float PLAYER_SHADOW_HALF_Z = 3.0f;
constexpr float RING_SHADOW_HALF_X = 2.0f;
constexpr float RING_SHADOW_HALF_Z = 1.0f;

// Draws the whole in-game scene into the back buffer (no swap).
void renderGameFrame();
void updateCamera(Float3 target, Float3 eye);
void drawLevel();
void drawPlayer(float x, float y, float z, float yaw);
void drawObjects();
void drawObject(int32_t kind, float x, float y, float z, float angleY, float angleX, float angleZ);
void drawShadow(float x, float y, float z, float maxDrop, float halfX, float halfZ, float yaw);

// The cells drawLevel covers this frame (from lookAheadX, lookAheadZ).
CellWindow levelCellWindow();
// The cull tests below, and the drawing that uses them, judge "in view" by
// the camera and projection of the frame renderGameFrame is drawing, or drew
// last.

// True when a level mesh lies wholly out of view (with culling on): drawLevel
// then neither recolours nor draws it, which changes no pixel.
bool levelMeshOutOfView(const LevelMesh& mesh);
// Rewrites a level mesh's vertex colours in place: shade grey, alpha faded by
// the distance to (cameraX, cameraY, cameraZ). True when no vertex faded.
bool recolorLevelMesh(LevelMesh& mesh, float cameraX, float cameraY, float cameraZ);

// True when the shadow drawShadow would lay for these arguments is wholly
// out of view (with culling on): it then neither probes nor draws.
bool shadowOutOfView(float x, float y, float z, float maxDrop, float halfX, float halfZ);
// True when a ring at (x, y, z) is wholly out of view (with culling on):
// drawObject then skips it.
bool ringOutOfView(float x, float y, float z);
// Off, every level cell, object and shadow is drawn even when wholly out of
// view; on (the start value) those are skipped, which changes no pixel.
// Tests draw both ways.
void setObjectCullingEnabled(bool enabled);

// The scene state back to its start values (tests).
void resetScene();
