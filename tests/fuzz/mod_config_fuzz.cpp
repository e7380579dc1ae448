// Any bytes as mods/modconfig.ini: loading the mods never lists a folder that
// is not directly inside the mods folder, never maps a data file to a path
// outside it, and the configuration saved afterwards loads again.
#include <cstring>

#include "app/settings.h"
#include "modding/mods.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_temp_dir.h"

namespace fs = std::filesystem;

namespace {

void checkModList(const std::string& modsFolder)
{
    for (const ModEntry& mod : modList) {
        FUZZ_CHECK(isModFolderName(mod.folder));
        FUZZ_CHECK(fs::is_directory(modsFolder + "/" + mod.folder));
        for (const auto& [name, path] : mod.overrides)
            FUZZ_CHECK(path.rfind(modsFolder + "/" + mod.folder + "/", 0) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two mods with a data file each, and a manifest one level up that a key
    // with ".." could otherwise reach.
    static const std::string modsFolder = [] {
        const std::string base = std::string(fuzzTempDir()) + "/";
        std::snprintf(modsBasePath, sizeof modsBasePath, "%s", base.c_str());
        for (const char* mod : {"Alpha", "beta"}) {
            fs::create_directories(base + "mods/" + mod + "/Data/Levels");
            writeFuzzFile(base + "mods/" + mod + "/mod.ini", reinterpret_cast<const uint8_t*>("Name=x\n"), 7);
            writeFuzzFile(base + "mods/" + mod + "/Data/Levels/Level.lmf", nullptr, 0);
        }
        writeFuzzFile(base + "mod.ini", reinterpret_cast<const uint8_t*>("Name=outside\n"), 13);
        return locateModsFolder();
    }();
    writeFuzzFile(modsFolder + "/modconfig.ini", data, size);

    loadMods();
    checkModList(modsFolder);
    {
        const InFuzzTempDir inside;
        saveModConfig();
    }
    loadMods();
    checkModList(modsFolder);
    resetMods();
    return 0;
}
