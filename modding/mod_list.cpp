// The mod list and the lookup of data file names through the enabled mods.
#include <cstring>

#include "modding/mod_paths.h"
#include "modding/mods.h"

std::vector<ModEntry> modList;

void resetMods() { modList.clear(); }

void resolveDataPath(char* path)
{
    // A buffer without a terminating zero holds no name that could be
    // looked up; it is left as it is.
    const size_t length = strnlen(path, DATA_PATH_MAX);
    if (length == static_cast<size_t>(DATA_PATH_MAX))
        return;
    const std::string key = foldAsciiCase(std::string(path, length));
    for (const ModEntry& mod : modList) {
        if (!mod.enabled)
            continue;
        const auto found = mod.overrides.find(key);
        if (found == mod.overrides.end())
            continue;
        // Map values always fit (longer paths get no entry); should one not,
        // the request stays as it was rather than be cut.
        if (found->second.size() < static_cast<size_t>(DATA_PATH_MAX))
            std::memcpy(path, found->second.c_str(), found->second.size() + 1);
        return;
    }
}
