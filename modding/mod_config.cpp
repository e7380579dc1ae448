// modconfig.ini: which mods are enabled and in which order they win.
#include <cstdio>
#include <filesystem>

#include "app/ini.h"
#include "app/settings.h"
#include "assets/file_place.h"
#include "modding/mod_paths.h"
#include "modding/mods.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CONFIG_SECTION = "mods";

// The mods folder, or empty when there is none. A failure to look for it
// (other than its absence) counts as no mods folder, so the game runs
// without mods and leaves every mod file alone.
std::string findModsFolder()
{
    std::error_code error;
    const std::string modsFolder = locateModsFolder(error);
    if (error)
        return "";
    const fs::file_status status = readStatus(fs::path(modsFolder), error);
    if (error || !fs::is_directory(status))
        return "";
    return modsFolder;
}

void readConfiguredMods(const std::string& modsFolder)
{
    const std::string configPath = modsFolder + "/modconfig.ini";
    const std::string cleanPath = iniPathFor(configPath);
    if (!cleanPath.empty())
        removeStaleTemporaries(cleanPath.c_str());
    // Only a regular file is read (a FIFO would block the start-up); the save
    // leaves anything else alone.
    FileFault fault = FileFault::None;
    std::FILE* file = openRegularFile(configPath.c_str(), &fault);
    if (!file)
        return;
    std::fclose(file);
    // The same path is refused at save time, so an unnamable file is read
    // as missing and then left untouched.
    const std::string iniPath = iniPathFor(configPath);
    if (iniPath.empty())
        return;

    IniDocument config;
    config.load(iniPath.c_str());
    for (int i = 0; i < config.entryCount(); i++) {
        const char* key = config.entryAt(i).key;
        bool enabled = false;
        config.getBool(CONFIG_SECTION, key, &enabled);
        // A mod named here keeps its place and flag even when its data folder
        // cannot be looked at; it then replaces nothing this run.
        // A second key for the same folder (ModA and moda on Windows) is dropped.
        if (isModListed(key))
            continue;
        ModEntry record;
        std::error_code ignored;
        if (readModManifest(&record, modsFolder, key, enabled, ignored))
            modList.push_back(std::move(record));
    }
}

} // namespace

void loadMods()
{
    modList.clear();
    const std::string modsFolder = findModsFolder();
    if (!modsFolder.empty()) {
        readConfiguredMods(modsFolder);
        scanModFolders();
    }

    skipStartMenu = skipStartMenuSetting;
    for (const ModEntry& mod : modList) {
        if (mod.enabled && mod.skipStartMenu)
            skipStartMenu = true;
    }
}

void saveModConfig()
{
    const std::string modsFolder = findModsFolder();
    if (modsFolder.empty())
        return;
    const std::string iniPath = iniPathFor(modsFolder + "/modconfig.ini");
    if (iniPath.empty())
        return;

    IniDocument config;
    for (const ModEntry& mod : modList) {
        // A name that would read back as another key (cut, split at "=", or
        // taken for a section header) is left out; the scan finds the
        // folder again, disabled.
        if (isStorableModKey(mod.folder))
            config.setBool(CONFIG_SECTION, mod.folder.c_str(), mod.enabled);
    }
    config.save(iniPath.c_str());
}
