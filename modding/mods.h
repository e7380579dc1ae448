// Mods: the mod list, override maps and the resolution of data file names.
#pragma once

#include <map>
#include <string>
#include <vector>

constexpr int DATA_PATH_MAX = 256;

struct ModEntry {
    std::string name;
    std::string description;
    std::string author;
    std::string version;
    std::map<std::string, std::string> overrides;
    std::string folder;
    bool skipStartMenu = false;
    bool enabled = false;
};

extern std::vector<ModEntry> modList;

std::string findPathIgnoringCase(const std::string& path);
std::string locateModsFolder();
void buildOverrideMap(ModEntry* mod);
void resolveDataPath(char* path); // path: a DATA_PATH_MAX buffer

bool readModManifest(ModEntry* mod, const std::string& modsFolder, const std::string& folder, bool enabled);
void scanModFolders();
void loadMods();
void saveModConfig();
