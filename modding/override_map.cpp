// The case-insensitive folder lookup, the mods folder and each mod's map from
// data file names to the mod's files.
#include <cstring>
#include <filesystem>

#include "app/settings.h"
#include "modding/mod_paths.h"
#include "modding/mods.h"

namespace fs = std::filesystem;

// Paths come out with '/' between their parts on Windows too (generic
// strings), never mixed with the system's backslashes.
std::string findPathIgnoringCase(const std::string& path, std::error_code& error)
{
    error.clear();
    fs::path absolute(path);
    if (absolute.is_relative()) {
        const fs::path workingDirectory = fs::current_path(error);
        if (error)
            return path;
        absolute = workingDirectory / absolute;
    }
    const fs::path parent = absolute.parent_path();
    const std::string wanted = foldAsciiCase(absolute.filename().string());
    if (wanted.empty())
        return absolute.generic_string();

    fs::directory_iterator entry(parent, error);
    if (error)
        return absolute.generic_string();
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (foldAsciiCase(name) == wanted)
            return (parent / name).generic_string();
    }
    // No match, or the listing failed part way (the caller sees the error).
    return absolute.generic_string();
}

std::string findPathIgnoringCase(const std::string& path)
{
    std::error_code error;
    return findPathIgnoringCase(path, error);
}

std::string locateModsFolder(std::error_code& error)
{
    // Built as a string rather than in a fixed buffer, so a base path of 255
    // bytes still gets its "mods" instead of being cut.
    const std::string base(modsBasePath, strnlen(modsBasePath, sizeof modsBasePath));
    return findPathIgnoringCase(base + "mods", error);
}

std::string locateModsFolder()
{
    std::error_code error;
    return locateModsFolder(error);
}

namespace {

const char* const DATA_MARKERS[4] = {"Data/", "Data\\", "data/", "data\\"};

// Where the data file name starts in `text`: the last occurrence of the first
// marker found at or after `from`. Markers in the part above the mod's own
// folder (a working directory below a "Data" folder, a mod folder named
// "MyData") are not looked at, so they cannot shift the cut.
size_t findDataMarker(const std::string& text, size_t from)
{
    for (const char* marker : DATA_MARKERS) {
        const size_t at = text.rfind(marker);
        if (at != std::string::npos && at >= from)
            return at;
    }
    return std::string::npos;
}

// Adds the file at `text` under its data name; the first file of a name keeps it.
void addOverride(ModEntry& mod, const std::string& text, size_t markerFrom)
{
    std::string key;
    if (overrideKeyFor(text, markerFrom, key))
        mod.overrides.emplace(key, text);
}

} // namespace

bool overrideKeyFor(const std::string& text, size_t markerFrom, std::string& key)
{
    // Its path could not be handed to a loader's buffer whole.
    if (text.size() > static_cast<size_t>(DATA_PATH_MAX - 1))
        return false;
    const size_t cut = findDataMarker(text, markerFrom);
    if (cut == std::string::npos)
        return false;
    std::string relative = text.substr(cut);
    for (char& c : relative) {
        if (c == '\\')
            c = '/';
    }
    key = foldAsciiCase(relative);
    return true;
}

void buildOverrideMap(ModEntry* mod, std::error_code& error)
{
    error.clear();
    if (!mod)
        return;
    mod->overrides.clear();
    if (!isModFolderName(mod->folder))
        return;
    const std::string modsFolder = locateModsFolder(error);
    if (error)
        return;
    const std::string modFolder = modsFolder + "/" + mod->folder;

    const std::string dataFolder = findPathIgnoringCase(modFolder + "/Data", error);
    if (error)
        return;
    const fs::file_status status = readStatus(fs::path(dataFolder), error);
    if (error || !fs::is_directory(status))
        return;

    // A failure inside the walk ends it quietly: the mod keeps the files
    // found so far.
    std::error_code walkError;
    fs::recursive_directory_iterator entry(dataFolder, walkError);
    for (; !walkError && entry != fs::recursive_directory_iterator(); entry.increment(walkError)) {
        // Nothing at or below a path too long for a loader's buffer can be
        // served, so it is not even looked at: Windows could not (past 260
        // characters), and its failure would end the walk.
        if (entry->path().native().size() > static_cast<size_t>(DATA_PATH_MAX - 1)) {
            entry.disable_recursion_pending();
            continue;
        }
        const fs::file_status entryStatus = readStatus(*entry, walkError);
        if (walkError)
            break;
        if (fs::is_regular_file(entryStatus))
            addOverride(*mod, entry->path().generic_string(), modFolder.size() + 1);
    }
}

void buildOverrideMap(ModEntry* mod)
{
    std::error_code error;
    buildOverrideMap(mod, error);
}
