// A run that steps every frame exactly as a drawn one but draws nothing
// (--headless --no-draw): no window, no OpenGL context, no texture upload.
// The data files are read in the same order as when drawing, so the data
// digest (which a replay is checked against) is the same.
#pragma once

// Instead of createWindow: the window size the settings ask for, the running
// flag and the keyboard, and no presenting. False (SDL's error set) when the
// size is unusable, as createWindow would fail.
bool openWithoutDrawing();
// Instead of loadAssets: the start-up list's models and animation, with its
// texture files read but not decoded or uploaded.
bool loadAssetsWithoutDrawing();
// Instead of loadLevelTextures and loadMenuTextTexture: their files read.
void readLevelAndMenuTextures();
