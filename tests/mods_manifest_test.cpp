/*
 * Checks how a mod.ini manifest is turned into a ModEntry and how a folder scan extends modList.
 * The tests write their own mods tree into the fixture's empty working directory, then hand
 * readModManifest the folder from locateModsFolder together with a mod folder's name. The scan
 * test first puts one entry in modList itself, because scanModFolders appends to what the list
 * already holds.
 */
#include "mods_fixture.h"
#include "tests/test_platform.h"

namespace {

using ModsManifestTest = ModsFolderTest;

TEST_F(ModsManifestTest, ManifestKeysAreReadFromTheUnnamedSectionOnly)
{
    // An absent key and an empty value both give the default, so "Name=" reads as "Unnamed Mod". A
    // semicolon inside a value is kept, and keys below a section header are ignored. SkipStartMenu
    // accepts TRUE and 1 but not yes.
    const struct {
        const char* manifest;
        const char* name;
        const char* description;
        const char* author;
        const char* version;
        bool skipStartMenu;
    } cases[] = {
        {"", "Unnamed Mod", "", "Unknown Author", "1.0.0", false},
        {"Name=Blue Kivra\nDescription=Faster ; and bluer\nAuthor=Ana\nVersion=2.1\nSkipStartMenu=TRUE\n",
         "Blue Kivra", "Faster ; and bluer", "Ana", "2.1", true},
        {"[General]\nName=Blue Kivra\nSkipStartMenu=1\n", "Unnamed Mod", "", "Unknown Author", "1.0.0", false},
        {"Name=\nVersion=3\nSkipStartMenu=1\n[General]\nAuthor=Ana\n", "Unnamed Mod", "", "Unknown Author", "3",
         true},
        {"SkipStartMenu=yes\n", "Unnamed Mod", "", "Unknown Author", "1.0.0", false},
    };
    for (const auto& c : cases) {
        writeFile("mods/Blue/mod.ini", c.manifest);
        ModEntry mod;
        // Starts out true so that the rows expecting false fail if the read leaves the field
        // untouched.
        mod.skipStartMenu = true;
        ASSERT_TRUE(readModManifest(&mod, locateModsFolder(), "Blue", true)) << c.manifest;
        EXPECT_EQ(mod.name, c.name) << c.manifest;
        EXPECT_EQ(mod.description, c.description) << c.manifest;
        EXPECT_EQ(mod.author, c.author) << c.manifest;
        EXPECT_EQ(mod.version, c.version) << c.manifest;
        EXPECT_EQ(mod.skipStartMenu, c.skipStartMenu) << c.manifest;
        EXPECT_EQ(mod.folder, "Blue");
        EXPECT_TRUE(mod.enabled);
    }
}

TEST_F(ModsManifestTest, OnlyAFolderWithAManifestIsAMod)
{
    writeFile("mods/Real/mod.ini", "Name=Real\n");
    writeFile("mods/Empty/readme.txt", "");
    const std::string modsFolder = locateModsFolder();

    ModEntry mod;
    // Stale values show that a failed read clears the entry: the name ends up empty, not "Unnamed
    // Mod", and enabled is false although true was passed in.
    mod.name = "stale";
    mod.enabled = true;
    EXPECT_FALSE(readModManifest(&mod, modsFolder, "Empty", true));
    EXPECT_EQ(mod.name, "");
    EXPECT_FALSE(mod.enabled);
    EXPECT_FALSE(readModManifest(&mod, modsFolder, "Missing", true));
    EXPECT_FALSE(readModManifest(nullptr, modsFolder, "Real", true));
    // Names that would step out of the mods folder are never read, even
    // when the place they point at holds a manifest.
    writeFile("outside/mod.ini", "Name=Outside\n");
    // With these in place, "." leads to mods/mod.ini and ".." to the working directory's mod.ini,
    // so a refusal has to come from the name and not from a missing file.
    writeFile("mods/mod.ini", "Name=Mods folder\n");
    writeFile("mod.ini", "Name=Working directory\n");
    for (const char* folder : {"", ".", "..", "../outside", "Real/..", "Real\\..", "/tmp"})
        EXPECT_FALSE(readModManifest(&mod, modsFolder, folder, true)) << folder;
}

TEST_F(ModsManifestTest, ScanAddsEveryFurtherModFolderDisabled)
{
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    writeFile("mods/modconfig.ini", "\n[mods]\nKnown=true\n");
    writeFile("mods/stray.txt", "");
    writeFile("mods/Known/mod.ini", "Name=Known\n");
    writeFile("mods/NotAMod/Data/Title/Logo.png", "");
    for (const char* folder : {"NewA", "NewB", "NewC"})
        writeFile(std::string("mods/") + folder + "/mod.ini", "");
    // A link whose target is gone is skipped; a link that loops back on
    // itself ends the scan.
    std::filesystem::create_symlink("nowhere", "mods/Dangling");
    std::filesystem::create_symlink("Looped", "mods/Looped");

    // The scan sees the folders in the platform's listing order.
    std::vector<std::string> expected;
    // Listed only after the whole tree exists, and cut at Looped just as the scan is. If the order
    // were NewB, Looped, NewA, NewC, only NewB would be expected.
    for (const auto& entry : std::filesystem::directory_iterator("mods")) {
        const std::string name = entry.path().filename().string();
        if (name == "Looped")
            break;
        if (name.rfind("New", 0) == 0)
            expected.push_back(name);
    }

    // Known is listed before the scan, so adding it a second time would break the size check
    // below.
    ModEntry known;
    ASSERT_TRUE(readModManifest(&known, locateModsFolder(), "Known", true));
    modList.push_back(known);
    scanModFolders();

    ASSERT_EQ(modList.size(), expected.size() + 1);
    EXPECT_EQ(modList[0].folder, "Known");
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(modList[i + 1].folder, expected[i]);
        EXPECT_FALSE(modList[i + 1].enabled);
    }
}

TEST_F(ModsManifestTest, AManifestPastTheIniPathLimitIsStillRead)
{
    // The absolute manifest path is longer than IniDocument takes; the path
    // relative to the working directory is not.
    const std::string folder(100, 'm');
    writeFile("mods/" + folder + "/mod.ini", "Name=Long Way\n");
    // The relative path has 5 + 100 + 8 = 113 characters and fits in 127; this makes sure that the
    // temporary folder's prefix takes the absolute one past it.
    ASSERT_GT(absolute("mods/" + folder + "/mod.ini").size(), 127u);

    ModEntry mod;
    ASSERT_TRUE(readModManifest(&mod, locateModsFolder(), folder, false));
    EXPECT_EQ(mod.name, "Long Way");
}

} // namespace
