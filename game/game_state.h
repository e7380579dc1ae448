// The simulation's globals back to their program-start values, in one place
// for the whole layer: a global added to game/ gets its reset called here,
// and every test that needs a fresh game calls these instead of listing the
// modules.
#pragma once

// What the frames change: the player, camera, objects, control, character
// animation, the matrices, probes, scene view and the frame's own set-up.
// The level and the models stay, so a test can play its loaded level again
// from the start.
void resetPlayState();
// Everything: the play state, the level with its grid, and every model.
void resetGameState();
