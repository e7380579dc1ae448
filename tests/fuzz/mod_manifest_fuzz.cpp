// Any bytes as a mod's mod.ini: the manifest reads, its texts fit the buffers
// the game copies them through, and the mod's data files map to paths inside
// its own folder.
#include <cstring>

#include "app/settings.h"
#include "modding/mods.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_temp_dir.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string modsFolder = [] {
        const std::string base = std::string(fuzzTempDir()) + "/";
        std::snprintf(modsBasePath, sizeof modsBasePath, "%s", base.c_str());
        fs::create_directories(base + "mods/M/Data/Characters");
        writeFuzzFile(base + "mods/M/Data/Characters/Kivra.tmf", nullptr, 0);
        return locateModsFolder();
    }();
    writeFuzzFile(modsFolder + "/M/mod.ini", data, size);

    ModEntry mod;
    FUZZ_CHECK(readModManifest(&mod, modsFolder, "M", true));
    FUZZ_CHECK(mod.enabled && mod.folder == "M" && !mod.name.empty());
    for (const std::string* text : {&mod.name, &mod.description, &mod.author, &mod.version})
        FUZZ_CHECK(text->size() < static_cast<size_t>(DATA_PATH_MAX));
    FUZZ_CHECK(mod.overrides.size() == 1);
    for (const auto& [name, path] : mod.overrides)
        FUZZ_CHECK(path.rfind(modsFolder + "/M/", 0) == 0 && path.size() < static_cast<size_t>(DATA_PATH_MAX));
    return 0;
}
