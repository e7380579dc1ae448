#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "modding/data_error.h"
#include "modding/data_file.h"
#include "mods_fixture.h"
#include "tests/test_platform.h"

namespace {

class ModsLookupTest : public ModsFolderTest {
protected:
    // Appends the mod in `folder` to modList, read as the configuration would.
    void addMod(const std::string& folder, bool enabled)
    {
        ModEntry mod;
        ASSERT_TRUE(readModManifest(&mod, locateModsFolder(), folder, enabled)) << folder;
        modList.push_back(mod);
    }

    static std::string resolve(const std::string& name)
    {
        char path[DATA_PATH_MAX] = {};
        std::memcpy(path, name.c_str(), name.size() + 1);
        resolveDataPath(path);
        return path;
    }
};

TEST_F(ModsLookupTest, RequestsResolveThroughTheEnabledModsInOrder)
{
    writeFile("mods/ModA/mod.ini", "");
    writeFile("mods/ModA/Data/characters/KIVRA.TMF", "a");
    writeFile("mods/ModA/Data/Title/MText.png", "a");
    writeFile("mods/ModB/mod.ini", "");
    writeFile("mods/ModB/data/Title/MText.png", "b");
    writeFile("mods/ModB/data/Levels/TestZone/Lev01.png", "b");
    writeFile("mods/Off/mod.ini", "");
    writeFile("mods/Off/Data/Title/Logo.png", "off");
    addMod("ModA", true);
    addMod("ModB", true);
    addMod("Off", false);

    const struct {
        const char* request;
        std::string expected;
    } cases[] = {
        {"Data/Characters/Kivra.tmf", absolute("mods/ModA/Data/characters/KIVRA.TMF")},
        {"Data/Title/MText.png", absolute("mods/ModA/Data/Title/MText.png")},
        {"Data/Levels/TestZone/Lev01.png", absolute("mods/ModB/data/Levels/TestZone/Lev01.png")},
        // Only the disabled mod has it; nobody has the last one.
        {"Data/Title/Logo.png", "Data/Title/Logo.png"},
        {"Data/Title/Zones.MDF", "Data/Title/Zones.MDF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve(c.request), c.expected) << c.request;

    std::swap(modList[0], modList[1]);
    EXPECT_EQ(resolve("Data/Title/MText.png"), absolute("mods/ModB/data/Title/MText.png"));
    modList[0].enabled = false;
    EXPECT_EQ(resolve("Data/Title/MText.png"), absolute("mods/ModA/Data/Title/MText.png"));
}

TEST_F(ModsLookupTest, DataFilesOpenThroughTheLookup)
{
    writeFile("Data/Title/MText.png", "game");
    writeFile("Data/Title/Logo.png", "game");
    writeFile("mods/ModA/mod.ini", "");
    writeFile("mods/ModA/Data/Title/MTEXT.PNG", "mod");
    addMod("ModA", true);

    std::string cutToLogo = "Data/";
    while (cutToLogo.size() < 255 - std::strlen("Title/Logo.png"))
        cutToLogo += "./";
    cutToLogo = cutToLogo.substr(0, 255 - std::strlen("Title/Logo.png")) + "Title/Logo.png.old";
    const struct {
        std::string name;
        bool opens;
        const char* bytes;
    } cases[] = {
        {"Data/Title/MText.png", true, "mod"},
        {"Data/Title/Logo.png", true, "game"},
        {"Data/Title/None.png", false, ""},
        // Cut to its first 255 bytes this would name Logo.png; it is not opened.
        {cutToLogo, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(readDataFile(c.name.c_str(), bytes, error), c.opens) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.name;
        if (!c.opens) {
            EXPECT_EQ(error.rfind(c.name.substr(0, 20), 0), 0u) << error;
        }
    }
}

// A data file is read only when it is a regular file no larger than any the
// game can use: a FIFO would block the start-up, and a huge file (a 2 GB
// texture) would be read whole into memory. Both are refused without being
// read, with a message naming the file; so is a texture, which may be
// missing but not unusable. A missing file's message says what to do when
// there is no Data folder at all.
TEST_F(ModsLookupTest, DataFilesThatCannotBeUsedAreRefusedUnread)
{
    const std::string missing = "Data/Title/Logo.tmf";
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(readDataFile(missing.c_str(), bytes, error));
    EXPECT_EQ(error, missing + ": cannot open " + missing +
                         " (there is no Data folder here: start the game from the folder that holds Data/, such as "
                         "build/run)");

    writeFile("Data/Title/Note.txt", "");
    const std::string huge = "Data/Levels/TestZone/Lev01.png";
    writeFile(huge, "");
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(DATA_FILE_BYTES_MAX + 1)), 0);
    struct Case {
        std::string name;
        std::string error;
        bool dataError; // when read as an optional file
    };
    std::vector<Case> cases = {
        {missing, missing + ": cannot open " + missing, false},
        {"Data/Title", "Data/Title: Data/Title is not a regular file", true},
        {huge, huge + ": " + huge + " is larger than 513 MiB, more than any data file of the game can hold", true},
    };
#ifndef _WIN32
    // Windows has no FIFOs in its file system.
    ASSERT_EQ(mkfifo("Data/Title/Pipe.png", 0644), 0);
    cases.push_back({"Data/Title/Pipe.png", "Data/Title/Pipe.png: Data/Title/Pipe.png is not a regular file", true});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearDataError();
        bytes.assign(3, 0);
        EXPECT_FALSE(readDataFile(c.name.c_str(), bytes, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(hasDataError());

        testing::internal::CaptureStderr();
        EXPECT_FALSE(readOptionalDataFile(c.name.c_str(), bytes));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(hasDataError(), c.dataError);
        if (c.dataError) {
            EXPECT_EQ(dataErrorMessage(), c.error);
        }
    }
    clearDataError();
}

TEST_F(ModsLookupTest, OverrideKeysStartAtTheModsOwnDataFolder)
{
    // The working directory itself lies below a folder named Data, and the
    // mods folder is spelt Mods.
    std::filesystem::create_directories("Data/run");
    std::filesystem::current_path("Data/run");
    writeFile("Mods/Nested/mod.ini", "");
    writeFile("Mods/Nested/Data/Stages/Data/Sky.png", "");
    writeFile("Mods/Upper/mod.ini", "");
    writeFile("Mods/Upper/DATA/Title/Logo.png", "");
    writeFile("Mods/MyData/mod.ini", "");
    writeFile("Mods/MyData/data/Title/Logo.png", "");
    writeFile("Mods/Bare/mod.ini", "");
    writeFile("Mods/Bare/Textures/Logo.png", "");

    const std::string modsFolder = absolute("Data/run/Mods");
    EXPECT_EQ(locateModsFolder(), modsFolder);
    const struct {
        const char* folder;
        std::map<std::string, std::string> overrides;
    } cases[] = {
        // The cut is at the last marker, so the nested folder wins.
        {"Nested", {{"data/sky.png", modsFolder + "/Nested/Data/Stages/Data/Sky.png"}}},
        // DATA is walked, but none of its paths holds a marker.
        {"Upper", {}},
        // Neither "Data/" above the mods folder nor "MyData/" shifts the cut.
        {"MyData", {{"data/title/logo.png", modsFolder + "/MyData/data/Title/Logo.png"}}},
        // No data folder at all: still a mod, with nothing to replace.
        {"Bare", {}},
    };
    for (const auto& c : cases) {
        ModEntry mod;
        EXPECT_TRUE(readModManifest(&mod, modsFolder, c.folder, true)) << c.folder;
        EXPECT_EQ(mod.overrides, c.overrides) << c.folder;
    }
}

TEST_F(ModsLookupTest, PathsThatDoNotFitTheBuffersAreNeverCut)
{
    // Two nested folders of 120 bytes push the file's full path past 255 bytes.
    const std::string deep = "mods/Long/Data/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/Far.png";
    writeFile("mods/Long/mod.ini", "");
    writeFile("mods/Long/Data/Near.png", "");
    writeFile(deep, "");
    ASSERT_GT(absolute(deep).size(), 255u);
    addMod("Long", true);
    EXPECT_EQ(modList[0].overrides.size(), 1u);
    EXPECT_EQ(resolve("Data/Near.png"), absolute("mods/Long/Data/Near.png"));

    // A buffer with no terminating zero is left exactly as it was.
    char full[DATA_PATH_MAX];
    std::memset(full, 'D', sizeof full);
    resolveDataPath(full);
    EXPECT_EQ(std::string(full, sizeof full), std::string(DATA_PATH_MAX, 'D'));
}

TEST_F(ModsLookupTest, LinksInADataFolderServeFilesButNeverOpenFolders)
{
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    // A link to a single file is the mod's own choice of file: it is served
    // under the link's name, and the path handed out stays inside the mods
    // folder. A link to a folder is not walked into, so a mod cannot pull in
    // a whole tree from elsewhere.
    writeFile("outside/Sky.png", "sky");
    writeFile("outside/Title/Logo.png", "logo");
    writeFile("mods/Linked/mod.ini", "");
    std::filesystem::create_directories("mods/Linked/Data/Levels");
    std::filesystem::create_symlink(absolute("outside/Sky.png"), "mods/Linked/Data/Levels/BG.png");
    std::filesystem::create_directory_symlink(absolute("outside/Title"), "mods/Linked/Data/Title");
    addMod("Linked", true);

    EXPECT_EQ(modList[0].overrides.size(), 1u);
    const std::string served = resolve("Data/Levels/BG.png");
    EXPECT_EQ(served, absolute("mods/Linked/Data/Levels/BG.png"));
    EXPECT_EQ(served.rfind(locateModsFolder() + "/", 0), 0u);
    EXPECT_EQ(resolve("Data/Title/Logo.png"), "Data/Title/Logo.png");
}

TEST_F(ModsLookupTest, FileSystemErrorsReachTheCallerOrEndTheWalk)
{
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    // A link to itself cannot be followed: reading its status fails.
    writeFile("mods/Looped/mod.ini", "");
    writeFile("mods/Looped/Data/Title/Logo.png", "");
    std::filesystem::create_symlink("loop", "mods/Looped/Data/loop");
    writeFile("mods/Dangling/mod.ini", "");
    std::filesystem::create_directories("mods/Dangling/Data");
    std::filesystem::create_symlink("nowhere", "mods/Dangling/Data/gone.png");
    writeFile("mods/Dangling/Data/Title/Logo.png", "");
    writeFile("mods/Cycle/mod.ini", "");
    std::filesystem::create_symlink("Data", "mods/Cycle/Data");

    const std::string modsFolder = locateModsFolder();
    std::error_code error;
    ModEntry mod;
    // An error inside the walk ends it quietly.
    EXPECT_TRUE(readModManifest(&mod, modsFolder, "Looped", true, error));
    EXPECT_FALSE(error);
    // A missing link target is no error: the walk goes on past it.
    EXPECT_TRUE(readModManifest(&mod, modsFolder, "Dangling", true, error));
    EXPECT_FALSE(error);
    EXPECT_EQ(mod.overrides.size(), 1u);
    // Checking the data folder itself fails: the caller hears of it.
    EXPECT_TRUE(readModManifest(&mod, modsFolder, "Cycle", true, error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(mod.overrides.empty());

    findPathIgnoringCase(absolute("missing/child"), error);
    EXPECT_TRUE(error);
}

} // namespace
