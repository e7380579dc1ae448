// The user's settings.ini.
#pragma once

#include <cstdint>

constexpr const char* SETTINGS_FILE = "settings.ini";

extern bool skipStartMenuSetting;
extern bool skipStartMenu;
extern bool fullScreen;
extern bool borderless;
extern bool vsync;
extern int32_t windowScale;
extern int32_t screenWidth;
extern int32_t refreshRate;
extern char settingsBasePath[256];
extern char modsBasePath[256];

void loadSettings();
void saveSettings();
// Puts the globals back to the fresh-install values without touching any file.
void resetSettings();
