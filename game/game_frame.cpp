#include "game/game_frame.h"

#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/scene_view.h"

bool gameStarted = false;
uint8_t paused = 0;

namespace {

constexpr float START_CAMERA_Y = 10.0f;
constexpr float START_CAMERA_Z = -32.0f;

FramePresenter framePresenter = nullptr;

// Every frame that is shown, paused ones included, first steps what the scene
// is drawn from: the drawing only reads it.
void presentGameFrame()
{
    stepSceneView();
    if (framePresenter)
        framePresenter();
}

} // namespace

void setFramePresenter(FramePresenter presenter)
{
    framePresenter = presenter;
}

void resetGameFrame()
{
    gameStarted = false;
    paused = 0;
    framePresenter = nullptr;
}

StepEvents runGameFrame()
{
    StepEvents events;
    // The first call only sets the game up; nothing is drawn before the
    // camera and the objects are in place.
    if (!gameStarted) {
        camera.y = START_CAMERA_Y;
        camera.z = START_CAMERA_Z;
        placeFixedObjects();
        gameStarted = true;
        return events;
    }

    // Control runs even while paused, so free flight and placing still work.
    if (updatePlayerControl())
        events.fired |= EVENT_PLACE;

    if (playerButtons.start != 0) {
        paused = paused == 0 ? 1 : 0;
        events.fired |= paused != 0 ? EVENT_PAUSE_ON : EVENT_PAUSE_OFF;
        if (paused != 0) {
            presentGameFrame();
            return events;
        }
    } else if (paused != 0) {
        presentGameFrame();
        return events;
    }

    if (freeFlyMode != 1) {
        events.fired |= updatePlayerPhysics().fired;
        events.fired |= updateObjects().fired;
        stepAnimation();
    }
    presentGameFrame();
    return events;
}
