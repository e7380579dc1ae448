// Mods: the mod list, override maps and the resolution of data file names.
#pragma once

#include <map>
#include <string>
#include <system_error>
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

// The forms taking an error_code report the file-system errors that the
// caller decides about (listing a parent folder, checking the data folder);
// the plain forms drop them.
std::string findPathIgnoringCase(const std::string& path);
std::string findPathIgnoringCase(const std::string& path, std::error_code& error);
std::string locateModsFolder();
std::string locateModsFolder(std::error_code& error);
// The key under which a mod's file at the full path `text` replaces a game
// file: from the data folder's name on, "/" separators, folded case. The data
// folder's name is looked for at or after `markerFrom` (the mod's folder name
// starts there). False when the file gets no key: no data folder in its path,
// or a path too long for a loader's buffer.
bool overrideKeyFor(const std::string& text, size_t markerFrom, std::string& key);
void buildOverrideMap(ModEntry* mod);
void buildOverrideMap(ModEntry* mod, std::error_code& error);
void resolveDataPath(char* path); // path: a DATA_PATH_MAX buffer

// With an error_code, a file-system error met while building the override map
// is reported there; the record is still filled and the result is still true.
bool readModManifest(ModEntry* mod, const std::string& modsFolder, const std::string& folder, bool enabled);
bool readModManifest(ModEntry* mod, const std::string& modsFolder, const std::string& folder, bool enabled,
                     std::error_code& error);
void scanModFolders();
void loadMods();
void saveModConfig();

// True when `folder` names a folder directly inside the mods folder: not
// empty, not "." or "..", no "/" or "\". Any other name is never read.
bool isModFolderName(const std::string& folder);

// Whether a mod of folder `folder` is in modList already, its name compared
// as the file system does (isSameFolderName).
bool isModListed(const std::string& folder);

// Empties modList (tests).
void resetMods();
