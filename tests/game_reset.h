// Every global the game and its title read from start-up on, back to its
// start value: for tests that run the whole application, or its frames, in
// the test process after other tests have played in it.
#pragma once

#include "app/buttons.h"
#include "game/game_state.h"
#include "modding/modding_state.h"
#include "render/render_state.h"
#include "title/title_screen.h"

inline void resetWholeGame()
{
    resetGameState();
    resetButtonLatches();
    resetRenderState();
    resetTitleState();
    resetModdingState();
}
