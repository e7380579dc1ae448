// zephyro-tool: the modder's toolkit. Imports models and levels from outside
// formats, exports the game's own, shows what a data file holds, checks a mod
// and starts a new one.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

const char* const HELP =
    "usage: zephyro-tool COMMAND [ARGUMENTS]\n"
    "\n"
    "  info FILE                  the format of a data file and its figures\n"
    "  validate MOD_FOLDER        check a mod with the game's own readers\n"
    "  import-model IN OUT.tmf    a glTF/GLB, OBJ, FBX, ... model into a .tmf\n"
    "  import-level IN OUT.lmf    a scene into a level, one layer per texture\n"
    "  export IN OUT              a .tmf or .lmf into .obj, .gltf or .glb\n"
    "  new-mod NAME               make mods/NAME with its mod.ini and Data/\n"
    "  export-character MODEL.tmf ANIM.ani OUT\n"
    "                             the character and its clips as skinned glTF\n"
    "  import-character IN OUT.tmf OUT.ani\n"
    "                             a skinned, animated model as the character\n"
    "\n"
    "zephyro-tool COMMAND --help tells more. Exit status: 0 on success, 1 on\n"
    "failure with a message naming the file and the fault.\n";

// The function receives the arguments after the command name, and its return value becomes the
// exit status of the program.
struct Command {
    const char* name;
    int (*run)(const Arguments&);
};

// The table alone decides what can be run. A new command needs a row here and, separately, its
// lines in HELP.
const Command COMMANDS[] = {
    {"info", runInfo},       {"validate", runValidate}, {"import-model", runImportModel},
    {"import-level", runImportLevel}, {"export", runExport},     {"new-mod", runNewMod},
    {"export-character", runExportCharacter}, {"import-character", runImportCharacter},
};

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, so argv[1] is not compared when no argument was given.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        std::fputs(HELP, stdout);
        // Help that was asked for is a success; a call without a command shows the same text but
        // exits with 1.
        return argc < 2 ? 1 : 0;
    }
    // Skips the program name and the command, so "info a.tmf" passes on one argument. At least two
    // entries exist here, so the range cannot run backwards.
    const Arguments arguments(argv + 2, argv + argc);
    for (const Command& command : COMMANDS) {
        // The whole name must match, case included.
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(arguments);
    }
    return fail(std::string("unknown command \"") + argv[1] + "\"\n" + HELP);
}
