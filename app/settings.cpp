#include "app/settings.h"

#include <cstdio>

#include "app/ini.h"
#include "assets/file_place.h"

bool skipStartMenuSetting = true;
bool skipStartMenu = true;
bool fullScreen = false;
bool borderless = false;
bool vsync = true;
int32_t windowScale = 2;
int32_t screenWidth = 320;
int32_t refreshRate = 60;
// saveSettings puts this in front of the file name as it stands, so a non-empty value must end
// with its own separator.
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

// The seven keys, in the order they are written, with their comments and the
// value a file that lacks the key gives.
struct SettingsKey {
    const char* section;
    const char* name;
    const char* commentKey;
    const char* comment;
    // Exactly one of flag and number is set in each row, and the code tests flag to tell which
    // type the key has.
    bool* flag; // a bool setting, or
    int32_t* number; // an integer one
    // Holds a bool as 0 or 1; loadSettings turns it back with a test against zero.
    int32_t missing;
};

constexpr SettingsKey SETTINGS_KEYS[] = {
    {GAME, "SkipStartMenu", "SSMenuComment", "If set to true, disables the start menu", &skipStartMenuSetting, nullptr,
     MISSING_SKIP_START_MENU},
    {WINDOW, "FullScreen", "FSComment", "Determines if the window will be fullscreen or not", &fullScreen, nullptr,
     DEFAULT_FULL_SCREEN},
    {WINDOW, "Borderless", "BLComment", "Determines if the window will be borderless or not", &borderless, nullptr,
     DEFAULT_BORDERLESS},
    {WINDOW, "VSync", "VSComment", "Determines if VSync will be active or not", &vsync, nullptr, MISSING_VSYNC},
    {WINDOW, "WindowScale", "WSComment", "How big the window will be", nullptr, &windowScale, DEFAULT_WINDOW_SCALE},
    {WINDOW, "ScreenWidth", "SWComment", "How wide the base screen will be in pixels", nullptr, &screenWidth,
     DEFAULT_SCREEN_WIDTH},
    {WINDOW, "RefreshRate", "RRComment", "Determines the target FPS", nullptr, &refreshRate, DEFAULT_REFRESH_RATE},
};

void setValue(IniDocument& document, const SettingsKey& key)
{
    if (key.flag)
        document.setBool(key.section, key.name, *key.flag);
    else
        document.setInt(key.section, key.name, *key.number);
}

// A FIFO or a folder in its place counts as unreadable: the defaults are
// used, and the save leaves it alone.
bool fileExists(const char* path)
{
    FileFault fault = FileFault::None;
    std::FILE* file = openRegularFile(path, &fault);
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// When getBool reports no value, the fallback overwrites whatever the global held, so a reload
// keeps nothing from before.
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
    removeStaleTemporaries(SETTINGS_FILE);

    if (!fileExists(SETTINGS_FILE)) {
        resetSettings();
        // The first file has no comments; saveSettings adds them at exit.
        IniDocument document;
        for (const SettingsKey& key : SETTINGS_KEYS)
            setValue(document, key);
        document.save(SETTINGS_FILE);
        return;
    }

    IniDocument document;
    document.load(SETTINGS_FILE);
    for (const SettingsKey& key : SETTINGS_KEYS) {
        if (key.flag)
            readBool(document, key.section, key.name, key.missing != 0, key.flag);
        else
            readInt(document, key.section, key.name, key.missing, key.number);
    }
    // Only the file's value is kept apart; the mods may raise the other.
    skipStartMenu = skipStartMenuSetting;
}

void saveSettings()
{
    IniDocument document;
    for (const SettingsKey& key : SETTINGS_KEYS) {
        document.setComment(key.section, key.commentKey, key.comment);
        setValue(document, key);
    }

    // The path takes at most 255 characters of prefix, 12 of file name and the terminator, 268 in
    // all, within the 272 of the buffer.
    char path[sizeof settingsBasePath + 16];
    std::snprintf(path, sizeof path, "%ssettings.ini", settingsBasePath);
    document.save(path);
}
