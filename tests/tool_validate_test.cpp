// zephyro-tool validate on the shipped data and on broken mods: each fault
// its line and the right exit status.
#include <fstream>
#include <limits>

#include "assets/file_bytes.h"
#include "assets/ani.h"
#include "assets/lmf.h"
#include "assets/tmf.h"
#include "tool_files.h"
#include "tool_fixture.h"

namespace fs = std::filesystem;

namespace {

fs::path makeMod(const fs::path& scratch, const std::string& name)
{
    const fs::path folder = scratch / "mods" / name;
    fs::create_directories(folder / "Data");
    std::ofstream(folder / "mod.ini") << "Name=" << name << "\n";
    return folder;
}

// The two paths have different bases: the source is relative to the game's data folder, the target
// to the mod's root, so the target must itself begin with "Data/".
void copyGameFile(const fs::path& mod, const std::string& from, const std::string& to)
{
    // copy_file makes no folders, so the target's parents have to exist first.
    fs::create_directories((mod / to).parent_path());
    fs::copy_file(gameDataPath() + "/" + from, mod / to, fs::copy_options::overwrite_existing);
}

CommandResult validate(const fs::path& mod)
{
    return runCommand(shellQuoted(toolPath()) + " validate " + shellQuoted(mod));
}

TEST(ToolValidate, AModOfEveryShippedFileIsClean)
{
    const fs::path mod = makeMod(toolScratch(), "Everything");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(gameDataPath())) {
        const std::string name = entry.path().filename().string();
        // Folders come up in the walk too and are passed over, since copyGameFile makes them as
        // needed. Files whose names begin with a dot are left out of the mod.
        if (entry.is_regular_file() && name[0] != '.')
            copyGameFile(mod, fs::relative(entry.path(), gameDataPath()).string(),
                         "Data/" + fs::relative(entry.path(), gameDataPath()).string());
    }
    const CommandResult result = validate(mod);
    EXPECT_EQ(result.status, 0) << result.output;
    // The comma and space before the 0 matter: without them "10 errors, 0 warnings" would match as
    // well.
    EXPECT_NE(result.output.find(", 0 errors, 0 warnings"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(": error:"), std::string::npos) << result.output;
}

// One row of the table test: make puts a single fault into a fresh mod, and line is a part of the
// output that must appear. The status also tells which summary to expect, 1 for one error and 0
// for one warning.
struct BrokenMod {
    const char* name;
    void (*make)(const fs::path& mod);
    const char* line; // expected in the output
    int status;
};

void truncatedModel(const fs::path& mod)
{
    copyGameFile(mod, "Characters/Ball.tmf", "Data/Characters/Ball.tmf");
    // The size is read before the file is cut, and half of it is kept, so the model starts as it
    // should and ends too early.
    fs::resize_file(mod / "Data/Characters/Ball.tmf", fs::file_size(mod / "Data/Characters/Ball.tmf") / 2);
}

// The content is a good model and just the name is wrong, with the last two letters of Kivra
// swapped, so the one finding must come from the name.
void misspeltName(const fs::path& mod) { copyGameFile(mod, "Characters/Kivra.tmf", "Data/Characters/Kivar.tmf"); }

// The two paths differ in nothing but case, in the folder as well as the file. The file system
// must keep case apart, or the second copy lands on the first and no clash is left to find.
void namesThatFoldTogether(const fs::path& mod)
{
    copyGameFile(mod, "Title/Logo.png", "Data/Title/Logo.png");
    copyGameFile(mod, "Title/Logo.png", "Data/title/LOGO.PNG");
}

void animationPastTheModel(const fs::path& mod)
{
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string path = gameDataPath() + "/Characters/Kivra.ani";
    ASSERT_TRUE(readFileBytes(path, bytes, error)) << error;
    AniFile animation;
    ASSERT_TRUE(readAni(bytes.data(), bytes.size(), path.c_str(), animation, error)) << error;
    // Groups are counted from 0, so this is the "group 3" of the expected line. The mod brings no
    // model of its own to go with the animation.
    animation.groups[3].vertexIndices.push_back(60000);
    fs::create_directories(mod / "Data/Characters");
    ASSERT_TRUE(writeFileReplacing((mod / "Data/Characters/Kivra.ani").string(), writeAni(animation), error)) << error;
}

void texture3By5(const fs::path& mod)
{
    fs::create_directories(mod / "Data/Objects/General");
    // Needs ImageMagick's convert on the machine. Neither 3 nor 5 is a power of two, and the name
    // is one the game has, which avoids a second warning about replacing nothing.
    const CommandResult made = runCommand("convert -size 3x5 xc:red " + shellQuoted(mod / "Data/Objects/General/Ring.png"));
    ASSERT_EQ(made.status, 0) << made.output;
}

void eightBitEffect(const fs::path& mod)
{
    copyGameFile(mod, "Sounds/Jump.wav", "Data/Sounds/Jump.wav");
    // Bits per sample, at byte 34 of the canonical header.
    std::fstream file(mod / "Data/Sounds/Jump.wav", std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the rest of the file. The field is 16 bits, low
    // byte first, so writing the value 8 at byte 34 turns 16 into 8 while byte 35 stays 0. The
    // format number is untouched, hence "format 1, 8 bits".
    file.seekp(34);
    file.put(8);
}

void cutMusic(const fs::path& mod)
{
    copyGameFile(mod, "Music/Level.ogg", "Data/Music/Level.ogg");
    // An Ogg page header with one segment takes 28 bytes and the Vorbis identification packet 30,
    // so a file of 40 bytes ends inside that first packet.
    fs::resize_file(mod / "Data/Music/Level.ogg", 40);
}

// The game's own files with one number made NaN or infinite: the readers
// take them, validate must not.
template <typename File, bool (*Read)(const uint8_t*, size_t, const char*, File&, std::string&),
          std::vector<uint8_t> (*Write)(const File&)>
void changeGameFile(const fs::path& mod, const std::string& name, void (*change)(File&))
{
    std::vector<uint8_t> bytes;
    std::string error;
    const std::string path = gameDataPath() + "/" + name;
    ASSERT_TRUE(readFileBytes(path, bytes, error)) << error;
    File file;
    ASSERT_TRUE(Read(bytes.data(), bytes.size(), path.c_str(), file, error)) << error;
    // The change is made to the parsed structure, not to raw bytes, so the caller needs no offsets
    // and the file written back is well formed apart from the one number.
    change(file);
    fs::create_directories((mod / "Data" / name).parent_path());
    // The file keeps its game path under Data, so it counts as a replacement and draws no warning
    // about its name.
    ASSERT_TRUE(writeFileReplacing((mod / "Data" / name).string(), Write(file), error)) << error;
}

void nanModel(const fs::path& mod)
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // that changeGameFile takes.
    changeGameFile<TmfModel, readTmf, writeTmf>(mod, "Objects/General/Ring.tmf", [](TmfModel& model) {
        model.vertices[7].position[1] = std::numeric_limits<float>::quiet_NaN();
    });
}

void infiniteLevel(const fs::path& mod)
{
    changeGameFile<LmfLevel, readLmf, writeLmf>(mod, "Levels/TestZone/Act1.lmf", [](LmfLevel& level) {
        for (LmfMesh& mesh : level.meshes) {
            // Meshes may be empty, so the first one with a vertex is used. Its number depends on
            // the level, which is why the expected line stops after "mesh ". Returning at once
            // keeps it to one fault.
            if (!mesh.vertices.empty()) {
                mesh.vertices[0].texCoord[0] = std::numeric_limits<float>::infinity();
                return;
            }
        }
    });
}

void nanPivot(const fs::path& mod)
{
    changeGameFile<AniFile, readAni, writeAni>(mod, "Characters/Kivra.ani", [](AniFile& animation) {
        // Index 2 is the number the expected line reports, so the two have to be changed together.
        animation.groups[2].pivot[0] = std::numeric_limits<float>::quiet_NaN();
    });
}

TEST(ToolValidate, EachBrokenModGetsItsLineAndExitStatus)
{
    // Errors give exit status 1, while a mod with just a warning still exits with 0.
    const BrokenMod cases[] = {
        {"TruncatedModel", truncatedModel, "Data/Characters/Ball.tmf: error: ", 1},
        {"MisspeltName", misspeltName,
         "Data/Characters/Kivar.tmf: warning: replaces no file of the game; did you mean Data/Characters/Kivra.tmf?", 0},
        {"FoldTogether", namesThatFoldTogether, "folds to the same name as", 0},
        {"AnimationPastModel", animationPastTheModel,
         "Data/Characters/Kivra.ani: error: group 3", 1},
        {"Texture3By5", texture3By5, "Data/Objects/General/Ring.png: warning: 3 x 5 is not a power of two", 0},
        {"EightBitEffect", eightBitEffect,
         "Data/Sounds/Jump.wav: error: not 16-bit PCM (format 1, 8 bits); the game plays it as silence", 1},
        {"CutMusic", cutMusic, "Data/Music/Level.ogg: error: not an Ogg Vorbis stream; the game plays it as silence", 1},
        {"NanModel", nanModel, "Data/Objects/General/Ring.tmf: error: vertex 7: a position or texture coordinate is not a finite number", 1},
        {"InfiniteLevel", infiniteLevel, "Data/Levels/TestZone/Act1.lmf: error: mesh ", 1},
        {"NanPivot", nanPivot, "Data/Characters/Kivra.ani: error: group 2: its pivot is not a finite number", 1},
    };
    const fs::path scratch = toolScratch();
    for (const BrokenMod& broken : cases) {
        SCOPED_TRACE(broken.name);
        const fs::path mod = makeMod(scratch, broken.name);
        // An ASSERT that fails inside make leaves make alone; the loop still runs validate on the
        // unfinished mod, so look at the first failure reported for a case.
        broken.make(mod);
        const CommandResult result = validate(mod);
        EXPECT_EQ(result.status, broken.status) << result.output;
        EXPECT_NE(result.output.find(broken.line), std::string::npos) << result.output;
        // One finding: the summary counts it.
        EXPECT_NE(result.output.find(broken.status == 1 ? "1 error, 0 warnings" : "0 errors, 1 warning"),
                  std::string::npos)
            << result.output;
    }
}

} // namespace
