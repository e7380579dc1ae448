// The application spine: game mode, window, frame pacing and the global keys.
#pragma once

#include <cstdint>
#include <string>

#include "app/sdl.h"

constexpr int32_t MODE_TITLE = 0;
constexpr int32_t MODE_GAME = 1;

// Process exit status.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_SDL_FAILED = 1;
constexpr int EXIT_WINDOW_FAILED = 2;
constexpr int EXIT_DATA_ERROR = 3;

constexpr const char* WINDOW_TITLE = "Zephyro 3D: A Dravik Test";
constexpr const char* INIT_ERROR_TITLE = "SDL Initialization Error";
constexpr const char* DATA_ERROR_TITLE = "Zephyro 3D Data Error";
constexpr const char* START_LEVEL = "Data/Levels/TestZone/Act1.lmf";

extern int32_t gameMode;
extern bool isRunning;
extern bool isWindowed;
extern SDL_Window* mainWindow;
extern SDL_GLContext glContext;
extern int32_t windowWidth;
extern int32_t windowHeight;
// Read by the keyboard buttons; tests point it at an array of their own.
extern const KeyState* keyboardState;
extern int32_t ticksPerFrame;
extern uint64_t nextFrameTick;

void computeWindowSize();
bool createWindow();
void pumpEvents();
void toggleFullScreen();
void presentFrame();
void setGameMode(int32_t mode);
void shutdownVideo();

// A data file that cannot be used (missing or malformed model, level or
// animation). The message names the file and the fault; it goes to stderr and
// to an error box, and start-up then stops cleanly: no frame runs, and
// settings.ini and modconfig.ini are still written.
void reportDataError(const std::string& message);
bool hasDataError();
const std::string& dataErrorMessage();
void clearDataError();

// Runs the whole program: start-up, loop, shutdown. Returns the exit status.
int runApplication();
// The three stages of runApplication, apart so that tests can drive the loop.
// startApplication returns the exit status so far; after EXIT_SDL_FAILED
// nothing else may run. The loop does nothing unless the start-up got as far
// as a running window with its data.
int startApplication();
void runMainLoop();
void stopApplication();

// Puts every global of this module back to its start value (tests).
void resetAppState();
