// Shared set-up for headless play tests: a test-owned keyboard, every
// gameplay global at its start value, and one frame of play without drawing.
#pragma once

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/buttons.h"
#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/matrix.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/probes.h"
#include "tests/key_codes.h"

inline void resetPlayState()
{
    resetMatrixState();
    resetButtonLatches();
    resetProbes();
    resetPlayer();
    resetCamera();
    resetObjects();
    resetControl();
    resetAnimation();
}

// The simulated part of an in-game frame: control, then (unless flying)
// physics, objects and animation.
inline void runPlayFrame()
{
    updatePlayerControl();
    if (freeFlyMode) {
        return;
    }
    updatePlayerPhysics();
    updateObjects();
    stepAnimation();
}

class PlayTest : public ::testing::Test {
protected:
    KeyState keys[512] = {};

    void SetUp() override
    {
        resetPlayState();
        keyboardState = keys;
    }
    void TearDown() override
    {
        keyboardState = nullptr;
        resetPlayState();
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
        runPlayFrame();
        release(scancode);
    }
};
