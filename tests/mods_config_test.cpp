/*
 * Checks how loadMods turns the mods folder and its modconfig.ini into modList, and what
 * saveModConfig then writes back. Each test lays out files by paths relative to the working
 * directory, loads, compares the list and usually compares the saved file byte for byte. The list
 * is global state shared by both calls, so every save here follows a load. The last test adds the
 * settings file, whose load and save wrap around those of the mods.
 */
#include <utility>
#include <vector>

#include "mods_fixture.h"
#include "tests/test_platform.h"

namespace {

using ModsConfigTest = ModsFolderTest;

using ModFlags = std::vector<std::pair<std::string, bool>>;

// Flattens modList into name and flag pairs, so that one comparison covers membership, order and
// enabled state together.
ModFlags listedMods()
{
    ModFlags mods;
    for (const ModEntry& mod : modList)
        mods.emplace_back(mod.folder, mod.enabled);
    return mods;
}

struct ConfigCase {
    const char* what;
    const char* modsFolder;
    const char* config; // null: no modconfig.ini
    std::vector<std::string> modFolders;
    std::vector<std::string> otherFolders; // folders without mod.ini
    ModFlags expected;
    // The exact bytes after saving. A blank line comes before the [mods] header, and a list
    // without mods leaves a single line feed.
    const char* rewritten;
};

// Lays out each case's mods folder, loads the mods and saves the
// configuration again.
void expectConfigCases(const std::vector<ConfigCase>& cases, void (*writeFile)(const std::string&, const std::string&),
                       std::string (*readFile)(const std::string&))
{
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one working directory. Where letter case counts, a folder left by an
        // earlier case under another spelling would stand beside the new one.
        std::filesystem::remove_all("mods");
        std::filesystem::remove_all("Mods");
        std::filesystem::remove_all("MODS");
        std::filesystem::remove_all("outside");
        // A real mod folder next to the mods folder. Without its mod.ini the key ../outside would
        // drop out merely for lacking one, and the case would not show that leaving the folder is
        // refused.
        writeFile("outside/mod.ini", "");
        writeFile("outside/Data/Title/Logo.png", "");
        const std::string folder = c.modsFolder;
        std::filesystem::create_directories(folder);
        if (c.config)
            writeFile(folder + "/modconfig.ini", c.config);
        for (const std::string& mod : c.modFolders)
            writeFile(folder + "/" + mod + "/mod.ini", "");
        for (const std::string& other : c.otherFolders)
            std::filesystem::create_directories(folder + "/" + other);

        loadMods();
        EXPECT_EQ(listedMods(), c.expected);
        saveModConfig();
        EXPECT_EQ(readFile(folder + "/modconfig.ini"), c.rewritten);
    }
}

TEST_F(ModsConfigTest, ConfigurationOrdersAndEnablesModsAndIsRewritten)
{
    // List order follows the keys across the whole file, but only a value under [mods] enables. In
    // the second case ModTop=1 stands before any header, so ModTop comes first in the list yet is
    // disabled, and saving moves it under [mods] as false.
    const std::vector<ConfigCase> cases = {
        {"order kept, yes is not true, new folder appended", "mods", "[mods]\nModB=true\nModA=yes\n",
         {"ModA", "ModB", "ModNew"}, {}, {{"ModB", true}, {"ModA", false}, {"ModNew", false}},
         "\n[mods]\nModB=true\nModA=false\nModNew=false\n"},
        {"1 enables, a key in another section moves to mods, disabled", "mods",
         "ModTop=1\n[mods]\nModA=1\n[extra]\nModC=true\n", {"ModA", "ModC", "ModTop"}, {},
         {{"ModTop", false}, {"ModA", true}, {"ModC", false}}, "\n[mods]\nModTop=false\nModA=true\nModC=false\n"},
        {"a key without mod.ini drops out", "mods", "[mods]\nGone=true\nNever=true\nModA=true\n", {"ModA"},
         {"Gone"}, {{"ModA", true}}, "\n[mods]\nModA=true\n"},
        {"no modconfig.ini", "Mods", nullptr, {"ModA"}, {}, {{"ModA", false}}, "\n[mods]\nModA=false\n"},
        {"keys that leave the mods folder are skipped", "mods",
         "[mods]\n../outside=true\nModA/..=true\nModA\\..=true\n.=true\n..=true\nModA=true\n", {"ModA"}, {},
         {{"ModA", true}}, "\n[mods]\nModA=true\n"},
        {"no mods", "MODS", "[mods]\n", {}, {"Empty"}, {}, "\n"},
    };
    expectConfigCases(cases, writeFile, readFile);
}

// Mod names are the file system's: compared exactly where it tells letter
// case apart, and regardless of case on Windows, where ModA and moda are one
// folder and so one mod, under the name first met.
TEST_F(ModsConfigTest, LetterCaseInNamesIsTheFileSystems)
{
#ifdef _WIN32
    // Creating ModA and then moda gives a single folder here, so the scan must not append a second
    // entry.
    const std::vector<ConfigCase> cases = {
        {"one folder whatever the case", "mods", "[mods]\nModA=true\n", {"ModA", "moda"}, {}, {{"ModA", true}},
         "\n[mods]\nModA=true\n"},
        {"a differently cased key names the folder", "mods", "[mods]\nmoda=true\n", {"ModA"}, {}, {{"moda", true}},
         "\n[mods]\nmoda=true\n"},
    };
#else
    // In the second case the key moda finds no folder and drops out. The scan then appends ModA,
    // disabled because no key enabled it.
    const std::vector<ConfigCase> cases = {
        {"names are compared exactly", "mods", "[mods]\nModA=true\n", {"ModA", "moda"}, {},
         {{"ModA", true}, {"moda", false}}, "\n[mods]\nModA=true\nmoda=false\n"},
        {"a differently cased key names no folder here", "mods", "[mods]\nmoda=true\n", {"ModA"}, {},
         {{"ModA", false}}, "\n[mods]\nModA=false\n"},
    };
#endif
    expectConfigCases(cases, writeFile, readFile);
}

TEST_F(ModsConfigTest, WithoutAModsFolderNothingIsWritten)
{
    loadMods();
    EXPECT_TRUE(modList.empty());
    saveModConfig();
    EXPECT_FALSE(std::filesystem::exists("mods"));

    // A plain file named mods is no mods folder either.
    writeFile("mods", "[mods]\nModA=true\n");
    loadMods();
    saveModConfig();
    EXPECT_TRUE(modList.empty());
    EXPECT_EQ(readFile("mods"), "[mods]\nModA=true\n");
}

TEST_F(ModsConfigTest, FoldersThatCannotBeKeysStayOutOfTheFile)
{
    // Longer than an INI key, or spelt so that it would read back as a
    // section header, a comment or another key. The user's true on such a
    // line would be lost at every start.
    const std::string longName(64, 'L');
    const std::vector<std::string> folders = {longName, "[x]", "a=b", "A;B", ";lead", "#Hash", "ModA"};
    for (const std::string& folder : folders)
        writeFile("mods/" + folder + "/mod.ini", "");
    writeFile("mods/modconfig.ini", "[mods]\nModA=true\n");

    loadMods();
    // All seven folders are listed as mods; only the saving leaves out the six names that cannot
    // be keys.
    EXPECT_EQ(modList.size(), folders.size());
    saveModConfig();
    EXPECT_EQ(readFile("mods/modconfig.ini"), "\n[mods]\nModA=true\n");

    // Names that may be stored read back as themselves, enabled.
    const std::vector<std::string> kept = {"Mid#Hash", "Tail#", "Space d", "Br]acket"};
    for (const std::string& folder : kept)
        writeFile("mods/" + folder + "/mod.ini", "");
    std::string enabled = "[mods]\n";
    for (const std::string& folder : kept)
        enabled += folder + "=true\n";
    writeFile("mods/modconfig.ini", enabled);
    loadMods();
    // The seven earlier folders are still on disk and get listed too, but the new configuration
    // doesn't enable them. The count therefore reaches four only if each kept name was read back
    // unchanged.
    int enabledCount = 0;
    for (const ModEntry& mod : modList)
        enabledCount += mod.enabled ? 1 : 0;
    EXPECT_EQ(enabledCount, static_cast<int>(kept.size()));
}

TEST_F(ModsConfigTest, AConfiguredModKeepsItsPlaceWhenItsDataFolderCannotBeChecked)
{
    SKIP_WITHOUT_SYMBOLIC_LINKS();
    writeFile("mods/Cycle/mod.ini", "");
    // A relative link target is resolved from the link's own folder, so this link points to itself
    // and asking for its status fails instead of answering yes or no.
    std::filesystem::create_symlink("Data", "mods/Cycle/Data");
    writeFile("mods/modconfig.ini", "[mods]\nCycle=true\n");
    loadMods();
    EXPECT_EQ(listedMods(), (ModFlags{{"Cycle", true}}));
    saveModConfig();
    EXPECT_EQ(readFile("mods/modconfig.ini"), "\n[mods]\nCycle=true\n");

    // Found by the scan instead, the same folder ends the scan unread.
    std::filesystem::remove("mods/modconfig.ini");
    loadMods();
    EXPECT_TRUE(modList.empty());
}

TEST_F(ModsConfigTest, EnabledModsCanSkipTheStartMenuWithoutTouchingSettings)
{
    writeFile("mods/Skip/mod.ini", "SkipStartMenu=1\n");
    writeFile("mods/Plain/mod.ini", "");

    // The expected flag is the user's setting or the wish of an enabled mod: a disabled Skip adds
    // nothing, and a setting of true holds without it.
    const struct {
        const char* setting;
        const char* config;
        bool expected;
    } cases[] = {
        {"false", "[mods]\nPlain=true\nSkip=true\n", true},
        {"false", "[mods]\nPlain=true\nSkip=false\n", false},
        {"true", "[mods]\nPlain=true\nSkip=false\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        const std::string line = std::string("SkipStartMenu=") + c.setting + "\n";
        writeFile("settings.ini", "[Game]\n" + line);
        writeFile("mods/modconfig.ini", c.config);
        // Start-up and shutdown in their order.
        loadSettings();
        // Starts from the opposite of the expected result, so loadMods must set the flag itself in
        // both directions. In the second case it has to turn true back into false.
        skipStartMenu = !c.expected;
        loadMods();
        EXPECT_EQ(skipStartMenu, c.expected);
        saveSettings();
        saveModConfig();
        // In the first case the flag is true while the settings are saved, yet the file must still
        // say false, or a mod's wish would become the user's own setting.
        EXPECT_NE(readFile("settings.ini").find(line), std::string::npos);
    }
}

} // namespace
