/*
 * Puts the layer's globals back by calling each module's own reset in turn; the full reset runs
 * the play-state reset first and then clears the level and models too.
 */
#include "game/game_state.h"

#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/game_frame.h"
#include "game/level.h"
#include "game/matrix.h"
#include "game/model.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/probes.h"
#include "game/scene_view.h"

void resetPlayState()
{
    resetMatrixState();
    resetProbes();
    resetPlayer();
    resetCamera();
    resetObjects();
    resetControl();
    resetAnimation();
    resetSceneView();
    resetGameFrame();
}

void resetGameState()
{
    resetPlayState();
    resetLevel();
    resetModels();
}
