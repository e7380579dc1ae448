#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/app.h"
#include "app/settings.h"
#include "render/texture.h"
#include "render/gl.h"
#include "title/title_screen.h"
#include "tests/test_platform.h"

// The spine against SDL's offscreen driver (set for every test by CTest):
// a real window and context, with events pushed into SDL's queue.

namespace {

namespace fs = std::filesystem;

void pushKey(SDL_Keycode key)
{
    SDL_Event event = keyDownEvent(key);
    SDL_PushEvent(&event);
}

void pushPixelSize(int width, int height)
{
    SDL_Event event = {};
#if ZEPHYRO_HAVE_SDL3
    event.type = SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
#else
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
#endif
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

// A stand-in for the menu font that no load would make: a reload replaces it.
void markMenuFont()
{
    releaseTexture(textures[TEX_MENU_TEXT]);
    textures[TEX_MENU_TEXT] = std::make_unique<Texture>();
    textures[TEX_MENU_TEXT]->width = 1;
}

bool menuFontReloaded() { return textures[TEX_MENU_TEXT] && textures[TEX_MENU_TEXT]->width > 1; }

void pushQuit()
{
    SDL_Event event = {};
    event.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&event);
}

class AppStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A data error opens a box on any display there is; keep it off screen.
        removeEnvironmentVariable("DISPLAY");
        removeEnvironmentVariable("WAYLAND_DISPLAY");
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("zephyro_app_" + std::to_string(getpid()));
        // A process of the same id may have ended before removing it (wine
        // gives ids out again soon).
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        resetSettings();
        resetAppState();
    }
    // The generated data, for the starts that must get through loading.
    void linkData()
    {
        const fs::path data = fs::path(ZEPHYRO_RUN_DIR) / "Data";
        if (fs::exists(data))
            shareFolder(data, folder / "Data");
    }
    void TearDown() override
    {
        fs::current_path(home);
        fs::remove_all(folder);
        resetSettings();
        resetAppState();
    }

    static std::string readSettings()
    {
        std::ifstream in("settings.ini", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path home;
    fs::path folder;
};

TEST_F(AppStartup, FreshStartRunsTheGameUntilEscapeAndSavesOnExit)
{
    linkData();
    ASSERT_EQ(startApplication(), EXIT_NORMAL);
    EXPECT_TRUE(fs::exists("settings.ini"));
    EXPECT_EQ(readSettings().find(';'), std::string::npos);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(glContext, nullptr);
    EXPECT_NE(keyboardState, nullptr);
    EXPECT_TRUE(isRunning);
    EXPECT_TRUE(isWindowed);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(mainWindow, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // A fresh install skips the title screen.
    EXPECT_EQ(gameMode, MODE_GAME);
    EXPECT_EQ(ticksPerFrame, static_cast<int32_t>(SDL_GetPerformanceFrequency() / 60));

    // F4 toggles twice, F2 returns to the title, Escape ends the loop; a
    // later key in the same drain must not restart anything.
    pushKey(SDLK_F4);
    pushKey(SDLK_F4);
    pushKey(SDLK_F4);
    pushKey(SDLK_F2);
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_SPACE);
    runMainLoop();
    EXPECT_FALSE(isRunning);
    EXPECT_FALSE(isWindowed);
    EXPECT_EQ(gameMode, MODE_TITLE);

    stopApplication(true);
    EXPECT_EQ(keyboardState, nullptr);
    EXPECT_EQ(glContext, nullptr);
    EXPECT_EQ(mainWindow, nullptr);
    // The toggle is not a setting: the file still says windowed.
    EXPECT_NE(readSettings().find("; Determines the target FPS\nRefreshRate=60\n"), std::string::npos);
    EXPECT_NE(readSettings().find("FullScreen=false\n"), std::string::npos);
}

TEST_F(AppStartup, SettingsShapeTheWindowAndTheSchedule)
{
    std::ofstream("settings.ini") << "[Game]\nSkipStartMenu=false\n[Window]\nWindowScale=3\nScreenWidth=400\n"
                                     "RefreshRate=0\nBorderless=true\n";
    linkData();
    ASSERT_EQ(startApplication(), EXIT_NORMAL);
    EXPECT_EQ(windowWidth, 1200);
    EXPECT_EQ(windowHeight, 720);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(mainWindow, &width, &height);
    EXPECT_EQ(width, 1200);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(gameMode, MODE_TITLE);
    // No rate at all paces like 60 instead of dividing by zero.
    EXPECT_EQ(ticksPerFrame, static_cast<int32_t>(SDL_GetPerformanceFrequency() / 60));

    pushQuit();
    runMainLoop();
    EXPECT_FALSE(isRunning);
    stopApplication(true);
    EXPECT_NE(readSettings().find("WindowScale=3\n"), std::string::npos);
    EXPECT_NE(readSettings().find("RefreshRate=0\n"), std::string::npos);
}

// The sizes are the scale times the width and times 240 in 64 bits: a
// product past 32 bits is a window that cannot be made (status 2), not a
// wrapped size; 268435458 x 240 wraps to 480 and 268435458 x 320 to 640 in
// 32 bits. settings.ini keeps the values as written.
TEST_F(AppStartup, AWindowSizePast32BitsIsAWindowFailure)
{
    struct Case {
        const char* scale;
        const char* width;
    };
    const Case cases[] = {{"100000", "100000"}, {"268435458", "320"}, {"-268435458", "320"}, {"2", "2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " x " + c.width);
        resetSettings();
        resetAppState();
        std::ofstream("settings.ini") << "[Window]\nWindowScale=" << c.scale << "\nScreenWidth=" << c.width << "\n";
        EXPECT_EQ(startApplication(), EXIT_WINDOW_FAILED);
        EXPECT_FALSE(isRunning);
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_NE(std::string(SDL_GetError()).find("too large"), std::string::npos) << SDL_GetError();
        stopApplication(true);
        EXPECT_NE(readSettings().find(std::string("WindowScale=") + c.scale + "\n"), std::string::npos);
        EXPECT_NE(readSettings().find(std::string("ScreenWidth=") + c.width + "\n"), std::string::npos);
    }
}

// A scale or width of 0 or less gives a size below one pixel, which SDL
// would turn into an unseen window of one pixel: a window failure too.
TEST_F(AppStartup, AWindowSizeBelowOnePixelIsAWindowFailure)
{
    struct Case {
        const char* scale;
        const char* width;
    };
    const Case cases[] = {{"0", "320"}, {"-1", "320"}, {"2", "0"}, {"3", "-7"}, {"-2", "-320"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " x " + c.width);
        resetSettings();
        resetAppState();
        std::ofstream("settings.ini") << "[Window]\nWindowScale=" << c.scale << "\nScreenWidth=" << c.width << "\n";
        EXPECT_EQ(startApplication(), EXIT_WINDOW_FAILED);
        EXPECT_FALSE(isRunning);
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_NE(std::string(SDL_GetError()).find("too small"), std::string::npos) << SDL_GetError();
        stopApplication(true);
        EXPECT_NE(readSettings().find(std::string("WindowScale=") + c.scale + "\n"), std::string::npos);
        EXPECT_NE(readSettings().find(std::string("ScreenWidth=") + c.width + "\n"), std::string::npos);
    }
}

TEST_F(AppStartup, GlobalKeysResetTheTitleAndReloadTheFontOnlyWhereTheyShould)
{
    linkData();
    ASSERT_EQ(startApplication(), EXIT_NORMAL);
    ASSERT_EQ(gameMode, MODE_GAME);

    // F4 in the game toggles the window and leaves the font alone.
    markMenuFont();
    pushKey(SDLK_F4);
    handlePendingEvents();
    EXPECT_FALSE(isWindowed);
    EXPECT_FALSE(menuFontReloaded());

    // F4 on the title screen reloads it.
    gameMode = MODE_TITLE;
    pushKey(SDLK_F4);
    handlePendingEvents();
    EXPECT_TRUE(isWindowed);
    EXPECT_TRUE(menuFontReloaded());

    // F2 on the title screen, deep in a later state, starts it again from
    // the intro with its timer at 0 and reloads the font.
    titleState = TITLE_MENU;
    titleTimer = 57;
    markMenuFont();
    pushKey(SDLK_F2);
    handlePendingEvents();
    EXPECT_EQ(gameMode, MODE_TITLE);
    EXPECT_EQ(titleState, TITLE_INTRO);
    EXPECT_EQ(titleTimer, 0);
    EXPECT_TRUE(menuFontReloaded());
    EXPECT_TRUE(isRunning);

    pushQuit();
    runMainLoop();
    stopApplication(true);
}

TEST_F(AppStartup, APixelSizeEventChangesOnlyTheViewport)
{
    linkData();
    ASSERT_EQ(startApplication(), EXIT_NORMAL);
    float projectionBefore[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    const int32_t modeBefore = gameMode;

    pushPixelSize(300, 200);
    handlePendingEvents();

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 200);
    float projectionAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projectionAfter[i], projectionBefore[i]) << "element " << i;
    EXPECT_EQ(gameMode, modeBefore);
    EXPECT_TRUE(isRunning);
    EXPECT_TRUE(isWindowed);
    EXPECT_EQ(windowWidth, 640);
    EXPECT_EQ(windowHeight, 480);

    pushQuit();
    runMainLoop();
    stopApplication(true);
}

// The pass that sees Escape still runs its frame when one is due, and only
// then.
TEST_F(AppStartup, EscapeWhileAFrameIsDueStillRunsThatFrame)
{
    std::ofstream("settings.ini") << "[Game]\nSkipStartMenu=false\n";
    linkData();
    ASSERT_EQ(startApplication(), EXIT_NORMAL);
    ASSERT_EQ(gameMode, MODE_TITLE);

    struct Case {
        const char* what;
        uint64_t nextTick;
        int32_t timerAfter;
    };
    const Case cases[] = {{"a frame is due", 0, 1}, {"no frame is due", UINT64_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTitleScreen();
        ASSERT_EQ(titleTimer, 0);
        setRunning(true);
        nextFrameTick = c.nextTick;
        pushKey(SDLK_ESCAPE);
        runMainLoop();
        EXPECT_FALSE(isRunning);
        EXPECT_EQ(titleState, TITLE_INTRO);
        EXPECT_EQ(titleTimer, c.timerAfter);
    }
    stopApplication(true);
}

TEST_F(AppStartup, ADataErrorStopsStartUpButStillSavesOnExit)
{
    reportDataError("Kivra.tmf: 12 bytes, too short for its header");
    reportDataError("a later fault");
    EXPECT_TRUE(hasDataError());
    EXPECT_EQ(dataErrorMessage(), "Kivra.tmf: 12 bytes, too short for its header");

    ASSERT_EQ(startApplication(), EXIT_DATA_ERROR);
    ASSERT_FALSE(isRunning);
    runMainLoop();
    stopApplication(true);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_NE(readSettings().find("; If set to true, disables the start menu\n"), std::string::npos);

    resetAppState();
    EXPECT_FALSE(hasDataError());
    EXPECT_EQ(dataErrorMessage(), "");
}

} // namespace
