// Shared set-up for headless play tests: a test-owned keyboard, every
// gameplay global at its start value, and the game's own frame without
// drawing.
#pragma once

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/buttons.h"
#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/game_frame.h"
#include "game/game_state.h"
#include "game/matrix.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/probes.h"
#include "game/scene_view.h"
#include "tests/key_codes.h"

// The game's play state and the button latches from the start, on whatever
// level the test has built.
inline void resetForPlay()
{
    resetPlayState();
    resetButtonLatches();
    // The tests put the player, the camera and the objects where they want
    // them, so the frame's own set-up call is taken as done; no presenter is
    // installed, so the frame draws nothing.
    gameStarted = true;
}

class PlayTest : public ::testing::Test {
protected:
    KeyState keys[512] = {};

    void SetUp() override
    {
        resetForPlay();
        keyboardState = keys;
    }
    void TearDown() override
    {
        keyboardState = nullptr;
        resetForPlay();
    }

    void hold(int scancode) { keys[scancode] = 1; }
    void release(int scancode) { keys[scancode] = 0; }
    void releaseAll()
    {
        for (KeyState& key : keys) {
            key = 0;
        }
    }
    // Presses a key for exactly one control step.
    void tap(int scancode)
    {
        hold(scancode);
        runGameFrame();
        release(scancode);
    }
};
