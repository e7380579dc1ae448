// The application spine: game mode, window, frame pacing and the global keys.
#pragma once

#include <cstdint>
#include <string>

#include "app/buttons.h"
#include "app/game_mode.h"
#include "app/sdl.h"
#include "game/level.h"
#include "game/step_events.h"
#include "modding/data_error.h"
#include "render/present.h"

// Process exit status.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_SDL_FAILED = 1;
constexpr int EXIT_WINDOW_FAILED = 2;
constexpr int EXIT_DATA_ERROR = 3;
// A file the command line asked for (--trace, --record, --capture) could not
// be written whole; nothing is kept under its name.
constexpr int EXIT_OUTPUT_FAILED = 4;

constexpr const char* WINDOW_TITLE = "Zephyro 3D: A Dravik Test";
constexpr const char* INIT_ERROR_TITLE = "SDL Initialization Error";
constexpr const char* DATA_ERROR_TITLE = "Zephyro 3D Data Error";
constexpr const char* GL_ERROR_TITLE = "Zephyro 3D OpenGL Error";

// The loop goes on while true; written only through setRunning.
extern bool isRunning;
extern bool isWindowed;
extern SDL_Window* mainWindow;
extern SDL_GLContext glContext;
extern int32_t windowWidth;
extern int32_t windowHeight;
extern int32_t ticksPerFrame;
extern uint64_t nextFrameTick;

// False, with the sizes left 0 and SDL's error set, when a size does not fit
// in 32 bits or is below one pixel (settings.ini may hold any scale and
// width).
bool computeWindowSize();
bool createWindow();
void setRunning(bool running);
// The first step of each pass of the loop: drains SDL's events, lets the run
// session record or drop them, and applies them (quit, the global keys,
// pixel-size changes).
void handlePendingEvents();
// False when SDL's video started on a driver without visible windows (its
// fallback when no display answers: DISPLAY names no server, or none is
// set) that the environment did not name in SDL_VIDEODRIVER (as --headless
// and the in-process tests do). `driver` receives the driver's name.
bool videoDriverShowsWindows(std::string& driver);
// The keyboard the buttons read, set up by createWindow and by
// openWithoutDrawing.
bool connectKeyboard();
// Instead of createWindow for a run that steps every frame exactly as a
// drawn one but draws nothing (--headless --no-draw): the window size the
// settings ask for and the keyboard, no window, no OpenGL context and no
// presenting. False (SDL's error set) when the size is unusable, as
// createWindow would fail.
bool openWithoutDrawing();
void toggleFullScreen();
// One frame of the current mode: the title screen's (whose step may start
// the game) or the game's; another mode runs nothing. Returns what the step
// did, for the sound.
StepEvents runFrame();
void shutdownVideo();

// What the layers below leave to the application: the error box for a data
// error, SDL's event pump before each button read, the buffer swap that ends a
// frame, and the drawing of the in-game frame. Done by startApplication;
// tests that run the real frames with a window call it themselves.
void installPlatformHooks();

// Loads the scene's textures, every model, the character animation and the
// object textures, in the start-up order (game/startup_list.cpp, the one
// list the GL-free tests walk too). Stops at the first model or animation
// that cannot be used (it has been reported) and returns false; missing
// textures only leave their slots empty.
bool loadAssets();
// The same without drawing: the textures' files are read in the same order
// (the data digest, which a replay is checked against, is then the same) but
// neither decoded nor uploaded.
bool loadAssetsWithoutDrawing();
// Instead of loadLevelTextures and loadMenuTextTexture without drawing:
// their files read, for the digest.
void readLevelAndMenuTextures();

// Runs the whole program: start-up, loop, shutdown. Returns the exit status.
int runApplication();
// The same with command-line options (replay, record, trace, capture,
// headless); EXIT_USAGE when they cannot be used.
struct Options;
int runApplication(const Options& options);
// The three stages of runApplication, apart so that tests can drive the loop.
// startApplication returns the exit status so far; after EXIT_SDL_FAILED
// nothing else may run. The loop does nothing unless the start-up got as far
// as a running window with its data.
int startApplication();
void runMainLoop();
// Drops the keyboard and shuts video down; `writeFiles` then saves
// settings.ini and modconfig.ini (a refused replay writes neither).
void stopApplication(bool writeFiles);

// Puts every global of the application back to its start value: the spine's
// own, the frame's keys, the controls and the run session (tests).
void resetAppState();
