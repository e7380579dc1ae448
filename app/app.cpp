#include "app/app.h"

#include <cstdio>

#include "app/button_keys.h"
#include "app/controls.h"
#include "app/frame_pacing.h"
#include "app/gamepads.h"
#include "app/no_draw.h"
#include "app/options.h"
#include "app/run_session.h"
#include "app/settings.h"
#include "app/startup_timing.h"
#include "game/game_frame.h"
#include "game/level.h"
#include "game/model.h"
#include "modding/data_digest.h"
#include "modding/mods.h"
#include "render/scene.h"
#include "render/texture.h"
#include "render/texture_prefetch.h"
#include "title/title_screen.h"

bool isRunning = false;
bool isWindowed = true;
SDL_Window* mainWindow = nullptr;
SDL_GLContext glContext = nullptr;
int32_t windowWidth = 0;
int32_t windowHeight = 0;
int32_t ticksPerFrame = 0;
uint64_t nextFrameTick = 0;

namespace {

void showDataErrorBox(const std::string& message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, DATA_ERROR_TITLE, message.c_str(), mainWindow);
}

// A loader that fails without saying why still gets a box, so the player is
// never left with a silent exit.
bool failStartup(const std::string& message)
{
    if (!hasDataError())
        reportDataError(message);
    return false;
}

// Each loader reports its own fault and returns false; the first failure ends
// the loading, as nothing after it could be shown correctly.
bool loadStartupData(bool drawing)
{
    if (!(drawing ? loadAssets() : loadAssetsWithoutDrawing()))
        return failStartup("The game's models and animation could not be loaded.");
    markStartupPhase("models and textures");
    if (!loadLevel(START_LEVEL))
        return failStartup(std::string(START_LEVEL) + ": the level could not be loaded.");
    markStartupPhase("level");
    if (drawing) {
        loadLevelTextures();
        loadMenuTextTexture();
    } else {
        readLevelAndMenuTextures();
    }
    markStartupPhase("level and menu textures");
    return true;
}

// Before its video has started, SDL3 shows a box only through the video
// driver that was asked for, so none when that driver is the fault (one that
// does not exist); any driver that can show a box will do then.
void showSdlErrorBox(const char* message)
{
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, INIT_ERROR_TITLE, message, nullptr))
        return;
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "", SDL_HINT_OVERRIDE);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, INIT_ERROR_TITLE, message, nullptr);
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
}

// The in-game frame steps the simulation; drawing and presenting it is ours.
void drawAndPresentGameFrame()
{
    renderGameFrame();
    presentFrame();
}

void swapWindow()
{
    if (!mainWindow)
        return;
    captureFrame();
    markStartupPhase("first frame drawn");
    SDL_GL_SwapWindow(mainWindow);
    noteFramePresented();
}

void runFrame()
{
    if (!runSessionDraws()) {
        stepFrameWithoutDrawing();
        return;
    }
    if (gameMode == MODE_TITLE)
        titleFrame();
    else if (gameMode == MODE_GAME)
        runGameFrame();
}

// A replay's keys go in before the mode is chosen: its F2 decides, as the
// keyboard's would, which frame function runs.
void stepFrame()
{
    if (!runSessionActive()) {
        runFrame();
        return;
    }
    beginFrameStep();
    const int32_t mode = gameMode;
    runFrame();
    endFrameStep(mode);
}

} // namespace

void installPlatformHooks()
{
    setDataErrorHandler(showDataErrorBox);
    setButtonPump(pumpButtonKeys);
    setPresentHook(swapWindow);
    setFramePresenter(drawAndPresentGameFrame);
}

int startApplication()
{
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        char message[64];
        std::snprintf(message, sizeof message, "Failed to initialize SDL: %s", SDL_GetError());
        std::fprintf(stderr, "%s\n", message);
        showSdlErrorBox(message);
        return EXIT_SDL_FAILED;
    }
    markStartupPhase("SDL video");
    initGamepads();
    markStartupPhase("gamepads");
    installPlatformHooks();
    loadSettings();
    loadControls();
    loadMods();
    markStartupPhase("settings, controls, mods");
    isWindowed = !fullScreen;

    // The mod lookup is settled: the textures can be decoded while the
    // window and its context are made.
    const bool drawing = runSessionDraws();
    if (drawing)
        prefetchStartupTextures();
    if (!(drawing ? createWindow() : openWithoutDrawing())) {
        stopTexturePrefetch();
        // Without a context the loaders' GL calls would have nothing to act
        // on, so they are skipped; shutdown still writes the settings.
        std::fprintf(stderr, "Could not create the window or its OpenGL context: %s\n", SDL_GetError());
        isRunning = false;
        return EXIT_WINDOW_FAILED;
    }
    const bool loaded = loadStartupData(drawing);
    stopTexturePrefetch();
    if (!loaded) {
        isRunning = false;
        return EXIT_DATA_ERROR;
    }

    if (skipStartMenu)
        gameMode = MODE_GAME;
    ticksPerFrame = computeTicksPerFrame(SDL_GetPerformanceFrequency(), refreshRate);
    nextFrameTick = SDL_GetPerformanceCounter();
    markStartupPhase("start-up done");
    return EXIT_NORMAL;
}

void runMainLoop()
{
    // No sleep and no catch-up: events are polled on every pass, and a frame
    // runs when the counter has passed its time. The pass that ends the loop
    // still runs its frame if one is due.
    while (isRunning) {
        pumpEvents();
        const bool due = takeFrameIfDue(SDL_GetPerformanceCounter(), nextFrameTick, ticksPerFrame);
        if (due || runSessionForcesFrame())
            stepFrame();
    }
}

void stopApplication()
{
    keyboardState = nullptr;
    setButtonPump(nullptr);
    shutdownVideo();
    // Written after SDL is gone, so they are saved even when video failed.
    saveSettings();
    saveModConfig();
}

int runApplication()
{
    const int status = startApplication();
    if (status == EXIT_SDL_FAILED)
        return status;
    runMainLoop();
    stopApplication();
    return status;
}

int runApplication(const Options& options)
{
    if (!prepareRunSession(options))
        return EXIT_USAGE;
    chooseVideoDriver();
    openDataDigest();
    const int status = startApplication();
    const uint64_t digest = closeDataDigest();
    if (status == EXIT_SDL_FAILED) {
        finishRunSession(false);
        return status;
    }
    if (status == EXIT_NORMAL && !startRunSession(digest)) {
        // A refused replay writes nothing, settings and mod configuration
        // included, like any other unusable command line.
        isRunning = false;
        keyboardState = nullptr;
        shutdownVideo();
        discardRunStart();
        finishRunSession(false);
        return EXIT_USAGE;
    }
    runMainLoop();
    stopApplication();
    finishRunSession(status == EXIT_NORMAL);
    return status;
}

void resetAppState()
{
    gameMode = MODE_TITLE;
    isRunning = false;
    isWindowed = true;
    mainWindow = nullptr;
    glContext = nullptr;
    windowWidth = 0;
    windowHeight = 0;
    keyboardState = nullptr;
    setButtonPump(nullptr);
    setPresentHook(nullptr);
    ticksPerFrame = 0;
    nextFrameTick = 0;
    clearDataError();
}
