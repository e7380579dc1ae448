// Every global the game and its title read from start-up on, back to its
// start value: for tests that run the whole application, or its frames, in
// the test process after other tests have played in it.
#pragma once

#include "game/game_frame.h"
#include "game/level.h"
#include "game/model.h"
#include "modding/data_error.h"
#include "render/scene.h"
#include "tests/play_fixture.h"
#include "title/title_screen.h"

inline void resetWholeGame()
{
    resetPlayState();
    // resetPlayState takes the game's own set-up as done; here it is still to do.
    resetGameFrame();
    resetScene();
    resetTitleState();
    resetLevel();
    resetModels();
    clearDataError();
}
