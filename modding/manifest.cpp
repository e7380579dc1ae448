// Reading one mod folder's manifest, and finding the mod folders that the
// configuration does not name.
#include <cstdio>
#include <filesystem>

#include "app/ini.h"
#include "assets/file_place.h"
#include "modding/mod_paths.h"
#include "modding/mods.h"

namespace fs = std::filesystem;

namespace {

void readText(const IniDocument& manifest, const char* key, std::string& field)
{
    char buffer[DATA_PATH_MAX] = {};
    manifest.getString("", key, buffer);
    buffer[DATA_PATH_MAX - 1] = '\0';
    if (buffer[0] != '\0')
        field = buffer;
}

} // namespace

bool readModManifest(ModEntry* mod, const std::string& modsFolder, const std::string& folder, bool enabled,
                     std::error_code& error)
{
    error.clear();
    if (!mod)
        return false;
    mod->overrides.clear();
    mod->name.clear();
    mod->description.clear();
    mod->author.clear();
    mod->version.clear();
    mod->folder.clear();
    mod->skipStartMenu = false;
    mod->enabled = false;

    // Only a folder directly inside the mods folder can be a mod.
    if (!isModFolderName(folder))
        return false;
    const std::string manifestPath = modsFolder + "/" + folder + "/mod.ini";
    // A FIFO or anything else but a regular file is no manifest.
    FileFault fault = FileFault::None;
    std::FILE* file = openRegularFile(manifestPath.c_str(), &fault);
    if (!file)
        return false;
    std::fclose(file);

    // A manifest whose path cannot be named to IniDocument even relative to
    // the working directory reads as an empty one: the mod keeps the defaults.
    IniDocument manifest;
    const std::string iniPath = iniPathFor(manifestPath);
    if (!iniPath.empty())
        manifest.load(iniPath.c_str());

    mod->name = "Unnamed Mod";
    mod->description.clear();
    mod->author = "Unknown Author";
    mod->version = "1.0.0";
    mod->folder = folder;
    readText(manifest, "Name", mod->name);
    readText(manifest, "Description", mod->description);
    readText(manifest, "Author", mod->author);
    readText(manifest, "Version", mod->version);
    mod->enabled = enabled;
    buildOverrideMap(mod, error);
    mod->skipStartMenu = false;
    manifest.getBool("", "SkipStartMenu", &mod->skipStartMenu);
    return true;
}

bool readModManifest(ModEntry* mod, const std::string& modsFolder, const std::string& folder, bool enabled)
{
    std::error_code error;
    return readModManifest(mod, modsFolder, folder, enabled, error);
}

bool isModListed(const std::string& folder)
{
    for (const ModEntry& mod : modList) {
        if (isSameFolderName(mod.folder, folder))
            return true;
    }
    return false;
}

void scanModFolders()
{
    // Any file-system error ends the scan quietly; the mods appended before
    // it stay.
    std::error_code error;
    const std::string modsFolder = locateModsFolder(error);
    if (error)
        return;
    fs::directory_iterator entry(modsFolder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::file_status status = readStatus(*entry, error);
        if (error)
            return;
        if (!fs::is_directory(status))
            continue;
        const std::string entryName = entry->path().filename().string();
        if (isModListed(entryName))
            continue;
        ModEntry record;
        const bool isMod = readModManifest(&record, modsFolder, entryName, false, error);
        if (error)
            return;
        if (isMod)
            modList.push_back(std::move(record));
    }
}
