#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/app.h"
#include "app/settings.h"

// The spine against SDL's offscreen driver (set for every test by CTest):
// a real window and context, with events pushed into SDL's queue.

namespace {

namespace fs = std::filesystem;

void pushKey(SDL_Keycode key)
{
    SDL_Event event = keyDownEvent(key);
    SDL_PushEvent(&event);
}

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
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("zephyro_app_" + std::to_string(getpid()));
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
            fs::create_directory_symlink(data, folder / "Data");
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

    stopApplication();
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
    stopApplication();
    EXPECT_NE(readSettings().find("WindowScale=3\n"), std::string::npos);
    EXPECT_NE(readSettings().find("RefreshRate=0\n"), std::string::npos);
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
    stopApplication();
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_NE(readSettings().find("; If set to true, disables the start menu\n"), std::string::npos);

    resetAppState();
    EXPECT_FALSE(hasDataError());
    EXPECT_EQ(dataErrorMessage(), "");
}

} // namespace
