/*
 * Checks how settings.ini is created, read and rewritten, by comparing whole file contents and the
 * global settings variables. Each test runs in a scratch working directory, because loading and
 * saving use a relative path, and calls loadSettings before saveSettings so that the saved text
 * reflects what was read. Two sets of defaults are kept apart: those for a missing file, which is
 * then written out, and those for a key missing from an existing file, which is left untouched
 * until the save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/settings.h"

namespace {

namespace fs = std::filesystem;

// Compared byte for byte, so the leading blank line, the key order and the LF endings all count.
// SkipStartMenu and VSync are true here, yet both read as false when an existing file lacks them.
const char* const FRESH_FILE = "\n"
                               "[Game]\n"
                               "SkipStartMenu=true\n"
                               "\n"
                               "[Window]\n"
                               "FullScreen=false\n"
                               "Borderless=false\n"
                               "VSync=true\n"
                               "WindowScale=2\n"
                               "ScreenWidth=320\n"
                               "RefreshRate=60\n";

// The switches are passed as words, not bools, so the expected text doesn't depend on how a stream
// formats a bool.
std::string commentedFile(const char* skip, const char* full, const char* border, const char* sync, int scale,
    int width, int rate)
{
    std::ostringstream text;
    text << "\n"
         << "[Game]\n"
         << "; If set to true, disables the start menu\n"
         << "SkipStartMenu=" << skip << "\n"
         << "\n"
         << "[Window]\n"
         << "; Determines if the window will be fullscreen or not\n"
         << "FullScreen=" << full << "\n"
         << "; Determines if the window will be borderless or not\n"
         << "Borderless=" << border << "\n"
         << "; Determines if VSync will be active or not\n"
         << "VSync=" << sync << "\n"
         << "; How big the window will be\n"
         << "WindowScale=" << scale << "\n"
         << "; How wide the base screen will be in pixels\n"
         << "ScreenWidth=" << width << "\n"
         << "; Determines the target FPS\n"
         << "RefreshRate=" << rate << "\n";
    return text.str();
}

// settings.ini lives in the working directory, so each test runs in a
// scratch folder of its own.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be taken before the directory changes below, since TearDown returns to it.
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("zephyro_settings_" + std::to_string(getpid()));
        // A process of the same id may have ended before removing it (wine
        // gives ids out again soon).
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        resetSettings();
    }
    void TearDown() override
    {
        // Leave the folder before deleting it: Windows refuses to remove a process's current
        // directory.
        fs::current_path(home);
        fs::remove_all(folder);
        resetSettings();
    }

    // Binary mode keeps CR LF and LF exactly as given on every platform. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before loadSettings runs.
    static void write(const std::string& bytes) { std::ofstream("settings.ini", std::ios::binary) << bytes; }
    // A file that can't be opened gives an empty string, the same as an empty file.
    static std::string read(const char* name = "settings.ini")
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path home;
    fs::path folder;
};

TEST_F(SettingsFile, FirstStartWritesTheFreshValuesThenExitAddsComments)
{
    // Start from values that differ from every fresh one.
    skipStartMenu = skipStartMenuSetting = false;
    vsync = false;
    fullScreen = borderless = true;
    windowScale = screenWidth = refreshRate = 7;
    loadSettings();
    EXPECT_EQ(read(), FRESH_FILE);
    EXPECT_TRUE(skipStartMenu);
    EXPECT_TRUE(skipStartMenuSetting);
    EXPECT_TRUE(vsync);
    EXPECT_FALSE(fullScreen);
    EXPECT_FALSE(borderless);
    EXPECT_EQ(windowScale, 2);
    EXPECT_EQ(screenWidth, 320);
    EXPECT_EQ(refreshRate, 60);

    saveSettings();
    EXPECT_EQ(read(), commentedFile("true", "false", "false", "true", 2, 320, 60));
}

TEST_F(SettingsFile, ExistingFilesReadWithTheMissingKeyDefaults)
{
    struct Case {
        const char* what;
        const char* file;
        bool skip, full, border, sync;
        int32_t scale, width, rate;
    };
    // A missing number takes its default, but a present one is not range-checked: WindowScale=0
    // stays 0 and ScreenWidth=abc becomes 0, not 320. For switches, 1 and true in any of the tried
    // letter cases count as true, while yes counts as false.
    const Case cases[] = {
        {"headers only", "[Game]\n[Window]\n", false, false, false, false, 2, 320, 60},
        {"empty file", "", false, false, false, false, 2, 320, 60},
        {"space before = hides the key", "[Game]\nSkipStartMenu =true\n[Window]\nVSync = true\nWindowScale=3\nScreenWidth=400\n",
            false, false, false, false, 3, 400, 60},
        {"CR LF lines", "[Game]\r\nSkipStartMenu=TRUE\r\n[Window]\r\nFullScreen=1\r\nBorderless=true\r\nVSync=True\r\nRefreshRate=144\r\n",
            true, true, true, true, 2, 320, 144},
        {"values taken as read", "[Window]\nWindowScale=0\nScreenWidth=abc\nRefreshRate=-5\nVSync=yes\n", false, false,
            false, false, 0, 0, -5},
        {"keys in the wrong section", "[Window]\nSkipStartMenu=true\n[Game]\nWindowScale=3\n", false, false, false,
            false, 2, 320, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSettings();
        write(c.file);
        loadSettings();
        EXPECT_EQ(skipStartMenu, c.skip);
        EXPECT_EQ(skipStartMenuSetting, c.skip);
        EXPECT_EQ(fullScreen, c.full);
        EXPECT_EQ(borderless, c.border);
        EXPECT_EQ(vsync, c.sync);
        EXPECT_EQ(windowScale, c.scale);
        EXPECT_EQ(screenWidth, c.width);
        EXPECT_EQ(refreshRate, c.rate);
        // Reading never rewrites an existing file.
        EXPECT_EQ(read(), c.file);
    }

    // On exit the file becomes canonical: the unreadable lines are gone.
    write("# mine\n[Game]\nSkipStartMenu =true\n[Window]\nWindowScale=3\nScreenWidth=400\nExtra=1\n");
    // "SkipStartMenu =true" isn't recognised, so false is saved; 3 and 400 survive, and the absent
    // RefreshRate is written as 60.
    loadSettings();
    saveSettings();
    EXPECT_EQ(read(), commentedFile("false", "false", "false", "false", 3, 400, 60));
}

TEST_F(SettingsFile, AModSkippingTheMenuIsNotSaved)
{
    write("[Game]\nSkipStartMenu=false\n");
    loadSettings();
    // Only the live value changes; skipStartMenuSetting still holds the false that was loaded, and
    // that is what the save must write.
    skipStartMenu = true; // what an enabled mod may do
    saveSettings();
    EXPECT_NE(read().find("SkipStartMenu=false\n"), std::string::npos);

    // The save path takes the base path as a prefix.
    fs::create_directories("base");
    std::snprintf(settingsBasePath, sizeof settingsBasePath, "base/");
    saveSettings();
    // The loaded file held only SkipStartMenu, so the rest are missing-key defaults, including
    // VSync=false.
    EXPECT_EQ(read("base/settings.ini"), commentedFile("false", "false", "false", "false", 2, 320, 60));
}

} // namespace
