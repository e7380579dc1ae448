// zephyro-tool new-mod: a new mod folder with its manifest and data folders.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "modding/mod_paths.h"
#include "modding/mods.h"
#include "tool_files.h"

namespace fs = std::filesystem;

namespace {

// Printed alone for --help and added to the message of a usage error. The limits on NAME are
// repeated in the message runNewMod gives for a refused name, so the two have to change together.
const char* const HELP =
    "usage: zephyro-tool new-mod NAME [--run-folder FOLDER]\n"
    "\n"
    "Creates mods/NAME/ in the current folder (the game's folder), or in\n"
    "FOLDER, with a commented mod.ini (Name, Description, Author, Version,\n"
    "SkipStartMenu) and an empty Data/ laid out like the game's, then prints\n"
    "the next steps. The installed zephyro-tool gives the player's run folder\n"
    "as FOLDER.\n"
    "NAME must fit a line of mods/modconfig.ini: at most 63 bytes, no \"/\",\n"
    "\"\\\", \"=\", line breaks, and not starting with \"[\".\n";

// The game's own data folders, where replacement files go.
const char* const DATA_FOLDERS[] = {"Data/Characters", "Data/Levels/TestZone", "Data/Objects/General", "Data/Title"};

// The name goes in unescaped, once in a comment and once as the value of Name. This relies on
// runNewMod having refused unfit names first: a line break in the name would start a line of its
// own in the manifest.
std::string manifestText(const std::string& name)
{
    return "# The manifest of the mod \"" + name +
           "\". The game reads the keys above any [section].\n"
           "# Files under Data/ replace the game's files of the same name\n"
           "# (Data/Levels/TestZone/Act1.lmf replaces the level).\n"
           "\n"
           "# The mod's name as shown to players.\n"
           "Name=" + name + "\n"
           "# One line on what the mod changes.\n"
           "Description=\n"
           "# Who made it.\n"
           "Author=\n"
           "# The mod's own version.\n"
           "Version=1.0.0\n"
           "# true: the game starts straight in the level, without the title screen.\n"
           "SkipStartMenu=false\n";
}

} // namespace

// Checks the name, builds the whole mod in a temporary folder beside the final one, then renames
// it into place. A failure while building or renaming removes the temporary folder again; the mods
// folder, if it was created here, stays.
int runNewMod(const Arguments& arguments)
{
    if (wantsHelp(arguments)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    Arguments names;
    std::string runFolder;
    if (!takeOption(arguments, "--run-folder", runFolder, names))
        return fail(std::string("--run-folder needs a value\n") + HELP);
    if (names.size() != 1)
        return fail(std::string("new-mod needs one NAME\n") + HELP);
    const std::string& name = names[0];
    if (!isModFolderName(name) || !isStorableModKey(name))
        return fail("\"" + name + "\": not a name mods/modconfig.ini can hold (at most 63 bytes, no \"/\", \"\\\", "
                    "\"=\", line breaks, not starting with \"[\")");
    // The mods folder the game would find, whatever the case of its name.
    const fs::path mods = findPathIgnoringCase(runFolder.empty() ? "mods" : (fs::path(runFolder) / "mods").string());
    const fs::path folder = mods / name;
    std::error_code error;
    if (fs::exists(folder, error))
        return fail(folder.string() + ": already exists; choose another name");
    fs::create_directories(mods, error);
    if (error)
        return fail(mods.string() + ": cannot be created: " + error.message());
    // Built under a temporary name and renamed, so no half-made mod is left.
    const fs::path building = temporaryPathBeside(folder.string());
    // Clears what an interrupted earlier run may have left under this temporary name. The result
    // is not looked at, because create_directories below sets `error` afresh.
    fs::remove_all(building, error);
    for (const char* data : DATA_FOLDERS) {
        fs::create_directories(building / data, error);
        if (error)
            break;
    }
    std::string writeError;
    const std::string text = manifestText(name);
    // If a data folder has failed, the || stops before mod.ini is written and writeError stays
    // empty, which is why the message adds its text only when there is some.
    if (error || !writeFileReplacing((building / "mod.ini").string(), std::vector<uint8_t>(text.begin(), text.end()),
                                     writeError)) {
        fs::remove_all(building, error);
        return fail(folder.string() + ": cannot be created" + (writeError.empty() ? "" : ": " + writeError));
    }
    fs::rename(building, folder, error);
    if (error) {
        // A separate error code, so that the cleanup does not overwrite the reason the rename
        // failed, which the message below prints.
        std::error_code ignored;
        fs::remove_all(building, ignored);
        return fail(folder.string() + ": cannot be created: " + error.message());
    }
    std::error_code ignored;
    // Relative to the current folder when the mod is below it, in full
    // otherwise (a run folder elsewhere).
    const fs::path full = fs::absolute(folder, ignored).lexically_normal();
    // From /home/u/game, a mod in the mods folder there shows as mods/NAME; one under /srv/run
    // comes out as ../../../srv/run/mods/NAME, begins with ".." and is shown in full instead. An
    // empty result means that no relative path exists.
    std::string shown = full.lexically_relative(fs::current_path(ignored)).generic_string();
    if (shown.empty() || shown.rfind("..", 0) == 0)
        shown = full.generic_string();
    const std::string shownMods = fs::path(shown).parent_path().generic_string();
    std::printf("%s: new mod with mod.ini and an empty Data/\n", shown.c_str());
    std::printf("Next: put replacement files under %s/Data (see zephyro-tool import-model --help and import-level "
                "--help),\n  check them with: zephyro-tool validate %s\n  and enable the mod: %s=true under [mods] in "
                "%s/modconfig.ini (the game adds it there, as false, when it next quits; or write the line "
                "yourself).\n",
                shown.c_str(), shown.c_str(), name.c_str(), shownMods.c_str());
    return 0;
}
