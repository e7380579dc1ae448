#include "app/settings.h"

#include <cstdio>

#include "app/ini.h"

bool skipStartMenuSetting = true;
bool skipStartMenu = true;
bool fullScreen = false;
bool borderless = false;
bool vsync = true;
int32_t windowScale = 2;
int32_t screenWidth = 320;
int32_t refreshRate = 60;
char settingsBasePath[256] = "";
char modsBasePath[256] = "";

namespace {

constexpr const char* GAME = "Game";
constexpr const char* WINDOW = "Window";

// A fresh installation skips the title screen and syncs to the display; a
// file that merely lacks those keys turns both off.
constexpr bool FRESH_SKIP_START_MENU = true;
constexpr bool FRESH_VSYNC = true;
constexpr bool MISSING_SKIP_START_MENU = false;
constexpr bool MISSING_VSYNC = false;
constexpr bool DEFAULT_FULL_SCREEN = false;
constexpr bool DEFAULT_BORDERLESS = false;
constexpr int32_t DEFAULT_WINDOW_SCALE = 2;
constexpr int32_t DEFAULT_SCREEN_WIDTH = 320;
constexpr int32_t DEFAULT_REFRESH_RATE = 60;

bool fileExists(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

void readBool(const IniDocument& document, const char* section, const char* key, bool missing, bool* out)
{
    if (!document.getBool(section, key, out))
        *out = missing;
}

void readInt(const IniDocument& document, const char* section, const char* key, int32_t missing, int32_t* out)
{
    if (!document.getInt(section, key, out))
        *out = missing;
}

} // namespace

void resetSettings()
{
    skipStartMenuSetting = FRESH_SKIP_START_MENU;
    skipStartMenu = FRESH_SKIP_START_MENU;
    fullScreen = DEFAULT_FULL_SCREEN;
    borderless = DEFAULT_BORDERLESS;
    vsync = FRESH_VSYNC;
    windowScale = DEFAULT_WINDOW_SCALE;
    screenWidth = DEFAULT_SCREEN_WIDTH;
    refreshRate = DEFAULT_REFRESH_RATE;
    settingsBasePath[0] = '\0';
    modsBasePath[0] = '\0';
}

void loadSettings()
{
    settingsBasePath[0] = '\0';
    modsBasePath[0] = '\0';

    if (!fileExists(SETTINGS_FILE)) {
        resetSettings();
        IniDocument document;
        document.setBool(GAME, "SkipStartMenu", skipStartMenuSetting);
        document.setBool(WINDOW, "FullScreen", fullScreen);
        document.setBool(WINDOW, "Borderless", borderless);
        document.setBool(WINDOW, "VSync", vsync);
        document.setInt(WINDOW, "WindowScale", windowScale);
        document.setInt(WINDOW, "ScreenWidth", screenWidth);
        document.setInt(WINDOW, "RefreshRate", refreshRate);
        document.save(SETTINGS_FILE);
        return;
    }

    IniDocument document;
    document.load(SETTINGS_FILE);
    readBool(document, GAME, "SkipStartMenu", MISSING_SKIP_START_MENU, &skipStartMenuSetting);
    skipStartMenu = skipStartMenuSetting;
    readBool(document, WINDOW, "FullScreen", DEFAULT_FULL_SCREEN, &fullScreen);
    readBool(document, WINDOW, "Borderless", DEFAULT_BORDERLESS, &borderless);
    readBool(document, WINDOW, "VSync", MISSING_VSYNC, &vsync);
    readInt(document, WINDOW, "WindowScale", DEFAULT_WINDOW_SCALE, &windowScale);
    readInt(document, WINDOW, "ScreenWidth", DEFAULT_SCREEN_WIDTH, &screenWidth);
    readInt(document, WINDOW, "RefreshRate", DEFAULT_REFRESH_RATE, &refreshRate);
}

void saveSettings()
{
    IniDocument document;
    document.setComment(GAME, "SSMenuComment", "If set to true, disables the start menu");
    document.setBool(GAME, "SkipStartMenu", skipStartMenuSetting);
    document.setComment(WINDOW, "FSComment", "Determines if the window will be fullscreen or not");
    document.setBool(WINDOW, "FullScreen", fullScreen);
    document.setComment(WINDOW, "BLComment", "Determines if the window will be borderless or not");
    document.setBool(WINDOW, "Borderless", borderless);
    document.setComment(WINDOW, "VSComment", "Determines if VSync will be active or not");
    document.setBool(WINDOW, "VSync", vsync);
    document.setComment(WINDOW, "WSComment", "How big the window will be");
    document.setInt(WINDOW, "WindowScale", windowScale);
    document.setComment(WINDOW, "SWComment", "How wide the base screen will be in pixels");
    document.setInt(WINDOW, "ScreenWidth", screenWidth);
    document.setComment(WINDOW, "RRComment", "Determines the target FPS");
    document.setInt(WINDOW, "RefreshRate", refreshRate);

    char path[sizeof settingsBasePath + 16];
    std::snprintf(path, sizeof path, "%ssettings.ini", settingsBasePath);
    document.save(path);
}
