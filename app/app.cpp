#include "app/app.h"

#include <cstdio>

#include "app/audio.h"
#include "app/button_keys.h"
#include "app/controls.h"
#include "app/events.h"
#include "app/frame_pacing.h"
#include "app/gamepads.h"
#include "app/options.h"
#include "app/run_session.h"
#include "app/settings.h"
#include "app/startup_timing.h"
#include "assets/replay_file.h"
#include "game/game_frame.h"
#include "game/level.h"
#include "game/model.h"
#include "modding/data_digest.h"
#include "modding/mods.h"
#include "render/gl_state.h"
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

// A headless run has nobody to close a box: Windows, which has no offscreen
// video, would show it and wait for ever (SDL's offscreen driver shows none).
// The message is on stderr already.
void showDataErrorBox(const std::string& message)
{
    if (runSessionHeadless())
        return;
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
    // A texture may be missing, but one that is there and unusable (too
    // large to read) has been reported and stops the start-up too.
    return !hasDataError();
}

// Before its video has started, SDL3 shows a box only through the video
// driver that was asked for, so none when that driver is the fault (one that
// does not exist); any driver that can show a box will do then.
void showSdlErrorBox(const char* message)
{
    if (runSessionHeadless())
        return;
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
    if (runSessionHeadless())
        finishDrawing();
    noteFramePresented();
}

// Escape, F2 or F4, from the keyboard or a replay.
void applyGlobalKey(uint8_t press)
{
    if (press == REPLAY_PRESS_ESCAPE) {
        setRunning(false);
    } else if (press == REPLAY_PRESS_F2) {
        setGameMode(MODE_TITLE);
        resetTitleScreen();
        // Without drawing there is no context to upload the font into.
        if (glContext)
            loadMenuTextTexture();
    } else if (press == REPLAY_PRESS_F4) {
        toggleFullScreen();
        if (gameMode == MODE_TITLE && glContext)
            loadMenuTextTexture();
    }
}

// In the order they came: F2 then F4 reloads the font, F4 then F2 too.
void applyPassEvents(const PassEvents& events)
{
    for (const PassEvent& event : events) {
        if (event.kind == PassEventKind::Quit)
            setRunning(false);
        else if (event.kind == PassEventKind::PixelSize)
            setViewport(event.width, event.height);
        else
            applyGlobalKey(event.press);
    }
}

// A replay's keys go in before the mode is chosen: its F2 decides, as the
// keyboard's would, which frame function runs.
void stepFrame()
{
    if (!runSessionActive()) {
        stepAudio(runFrame());
        return;
    }
    applyPassEvents(beginFrameStep());
    const int32_t mode = gameMode;
    stepAudio(runFrame());
    endFrameStep(mode);
    if (runSessionOver())
        setRunning(false);
}

} // namespace

StepEvents runFrame()
{
    // Without drawing the title only steps; the game frame, with no presenter
    // installed, steps alone anyway.
    if (gameMode == MODE_TITLE) {
        const TitleStep step = runSessionDraws() ? titleFrame() : stepTitle();
        if (step.startGame)
            setGameMode(MODE_GAME);
        return step.events;
    }
    if (gameMode == MODE_GAME)
        return runGameFrame();
    return StepEvents{};
}

void setRunning(bool running) { isRunning = running; }

void handlePendingEvents()
{
    // What applying a drain's events sets off (a full-screen switch resizes
    // the window) is drained and applied in the same pass, as SDL queues it.
    for (PassEvents events = pumpEvents(); !events.empty(); events = pumpEvents())
        applyPassEvents(takeKeyboardEvents(events));
}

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
    // Only a run that asked for no window may run without one; otherwise the
    // game would run unseen, at full speed, for ever.
    std::string driver;
    if (!videoDriverShowsWindows(driver)) {
        SDL_Quit();
        const std::string message = "Failed to initialize SDL: no display could be opened (SDL fell back to its \"" +
                                    driver + "\" video driver, which shows no window); --headless runs without one";
        std::fprintf(stderr, "%s\n", message.c_str());
        showSdlErrorBox(message.c_str());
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
    startAudio(!runSessionHeadless());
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
        return EXIT_WINDOW_FAILED;
    }
    const bool loaded = loadStartupData(drawing);
    stopTexturePrefetch();
    if (!loaded)
        return EXIT_DATA_ERROR;

    if (skipStartMenu)
        setGameMode(MODE_GAME);
    ticksPerFrame = computeTicksPerFrame(SDL_GetPerformanceFrequency(), refreshRate);
    nextFrameTick = SDL_GetPerformanceCounter();
    // The loop runs only once the window and all of its data are there.
    setRunning(true);
    markStartupPhase("start-up done");
    return EXIT_NORMAL;
}

void runMainLoop()
{
    // No sleep and no catch-up: events are polled on every pass, and a frame
    // runs when the counter has passed its time. The pass that ends the loop
    // still runs its frame if one is due.
    while (isRunning) {
        handlePendingEvents();
        const bool due = takeFrameIfDue(SDL_GetPerformanceCounter(), nextFrameTick, ticksPerFrame);
        if (due || runSessionForcesFrame(isRunning))
            stepFrame();
    }
}

void stopApplication(bool writeFiles)
{
    connectButtonKeys(false);
    setButtonPump(nullptr);
    stopAudio();
    shutdownVideo();
    if (!writeFiles)
        return;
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
    stopApplication(true);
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
    int32_t firstMode = gameMode;
    if (status == EXIT_NORMAL && !startRunSession(digest, firstMode)) {
        // A refused replay writes nothing, settings and mod configuration
        // included, like any other unusable command line.
        setRunning(false);
        stopApplication(false);
        discardRunStart();
        finishRunSession(false);
        return EXIT_USAGE;
    }
    setGameMode(firstMode);
    if (runSessionOver())
        setRunning(false);
    runMainLoop();
    stopApplication(true);
    const bool written = finishRunSession(status == EXIT_NORMAL);
    return status == EXIT_NORMAL && !written ? EXIT_OUTPUT_FAILED : status;
}

void resetAppState()
{
    setGameMode(MODE_TITLE);
    setRunning(false);
    isWindowed = true;
    mainWindow = nullptr;
    glContext = nullptr;
    windowWidth = 0;
    windowHeight = 0;
    // The frame's keys, the controls and the run session are the
    // application's too.
    resetButtonKeys();
    useDefaultControls();
    resetRunSession();
    setButtonPump(nullptr);
    setPresentHook(nullptr);
    ticksPerFrame = 0;
    nextFrameTick = 0;
    clearDataError();
    resetAudio();
}
