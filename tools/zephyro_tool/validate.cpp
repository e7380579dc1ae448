// zephyro-tool validate: a mod checked with the game's own readers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

#include "assets/file_bytes.h"
#include "app/ini.h"
#include "assets/ani.h"
#include "assets/image_decode.h"
#include "assets/lmf.h"
#include "assets/ogg_vorbis.h"
#include "assets/tmf.h"
#include "assets/wav.h"
#include "commands.h"
#include "modding/mod_paths.h"
#include "modding/mods.h"
#include "tool_files.h"

namespace fs = std::filesystem;

namespace {

// Printed to stdout when help is asked for, and appended to the two usage faults in runValidate, a
// missing --game value and a wrong number of folders.
const char* const HELP =
    "usage: zephyro-tool validate MOD_FOLDER [--game DATA_FOLDER]\n"
    "\n"
    "Reads the mod's mod.ini and every file under its Data/ with the game's\n"
    "own readers and reports, one line each: files that fail to read, files\n"
    "that replace no file of the game (with the nearest game name), two files\n"
    "whose names fold to the same name, textures that are not a power of two\n"
    "or are over 8192 pixels, sounds (.wav, 16-bit PCM; .ogg, Ogg Vorbis) that\n"
    "do not read, an .ani whose vertex indices do not fit the\n"
    "character model (the mod's or the game's), and level triangles outside\n"
    "their cell. The game's files are those in DATA_FOLDER, by default the\n"
    "Data folder beside zephyro-tool. Exit status 1 when anything would stop\n"
    "or break the game (errors), 0 when there are only warnings.\n";

// Both names are in the folded lower-case form gameFiles builds, because checkCharacter compares
// them with the keys exactly.
const char* const CHARACTER_MODEL = "data/characters/kivra.tmf";
const char* const CHARACTER_ANIMATION = "data/characters/kivra.ani";

// Each finding is printed as it is made, so the output follows the order of the checks. Only the
// error count decides the exit status; warnings are just totalled in the closing line.
struct Report {
    int errors = 0;
    int warnings = 0;
    void error(const std::string& file, const std::string& fault)
    {
        std::printf("%s: error: %s\n", file.c_str(), fault.c_str());
        ++errors;
    }
    void warning(const std::string& file, const std::string& fault)
    {
        std::printf("%s: warning: %s\n", file.c_str(), fault.c_str());
        ++warnings;
    }
};

// The game's own data files, by key ("data/characters/kivra.tmf"), with their paths.
std::map<std::string, std::string> gameFiles(const fs::path& dataFolder)
{
    // emplace keeps the first entry, so of two game files whose names fold alike the one walked
    // first supplies the path.
    std::map<std::string, std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator entry(dataFolder, error);
    // The error-code forms keep the walk from throwing. A status left by is_regular_file is
    // overwritten by the increment before the condition looks at it, so one entry that cannot be
    // examined is skipped, while a failed increment ends the walk with what was gathered so far.
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!entry->is_regular_file(error) || name.empty() || name[0] == '.')
            continue;
        const std::string relative = entry->path().lexically_relative(dataFolder).generic_string();
        // The literal "Data/" goes in front whatever the folder is called on disk, so --game may
        // name any folder: Characters/Kivra.tmf inside it becomes data/characters/kivra.tmf. The
        // value keeps the path as it is on disk, for opening and for display.
        files.emplace(foldAsciiCase("Data/" + relative), entry->path().string());
    }
    return files;
}

// Levenshtein distance, the fewest single-character insertions, deletions and substitutions, kept
// in one row instead of a full table. After pass i, row[j] is the distance between the first i
// characters of a and the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1,
// giving 1.
size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, as it is the diagonal neighbour of
            // the next column.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Subtracting one flips the lowest set bit and those below it, so only a single-bit value gives
// zero: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass that test and is ruled out first.
bool powerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The size is read from the header before anything is decoded, so an oversized image gets its own
// message and is never unpacked. The first error ends the check; the power-of-two test needs a
// decoded image and only warns.
void checkTexture(const std::string& shown, const std::vector<uint8_t>& bytes, Report& report)
{
    RgbaImage image;
    // In a PNG the width and height are big-endian words at bytes 16 and 20, after the 8-byte
    // signature and the first chunk's length and type, so 24 bytes must be present. Bytes 00 00 04
    // 00 read as 1024. Shorter files go straight to the decoder.
    if (bytes.size() >= 24) {
        const auto u32 = [&](size_t at) {
            return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
                   bytes[at + 3];
        };
        const uint32_t width = u32(16);
        const uint32_t height = u32(20);
        if (width > TEXTURE_SIDE_MAX || height > TEXTURE_SIDE_MAX) {
            report.error(shown, std::to_string(width) + " x " + std::to_string(height) +
                                    " is over the loader's limit of 8192 pixels a side; the game draws untextured");
            return;
        }
    }
    if (!decodeRgbaImage(bytes.data(), bytes.size(), image)) {
        report.error(shown, "not a PNG the game can decode; the game draws untextured");
        return;
    }
    if (!powerOfTwo(static_cast<uint32_t>(image.width)) || !powerOfTwo(static_cast<uint32_t>(image.height)))
        report.warning(shown, std::to_string(image.width) + " x " + std::to_string(image.height) +
                                  " is not a power of two on each side; older graphics cards draw it untextured");
}

// The first vertex whose position or texture coordinate is not a finite
// number, -1 for none. Normals are left out: a vertex-coloured model keeps
// its colour's bits in the normal's y, which may read as NaN.
long firstNonFinite(const std::vector<ModelVertex>& vertices)
{
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ModelVertex& v = vertices[i];
        if (!std::isfinite(v.position[0]) || !std::isfinite(v.position[1]) || !std::isfinite(v.position[2]) ||
            !std::isfinite(v.texCoord[0]) || !std::isfinite(v.texCoord[1]))
            return static_cast<long>(i);
    }
    return -1;
}

const char* const NOT_FINITE = ": a position or texture coordinate is not a finite number";

// True when every number the game computes with is finite; else reports the
// first that is not.
bool checkFinite(const std::string& shown, const TmfModel& model, Report& report)
{
    const long bad = firstNonFinite(model.vertices);
    // Index 0 is a valid finding, so the test is against zero and not for a non-zero value.
    if (bad >= 0)
        report.error(shown, "vertex " + std::to_string(bad) + NOT_FINITE);
    return bad < 0;
}

// Stops at the first fault. The result decides whether checkLevelCells runs: comparisons with NaN
// are false, so a bad coordinate or origin would otherwise be counted there as triangles outside
// their cell.
bool checkFinite(const std::string& shown, const LmfLevel& level, Report& report)
{
    if (!std::isfinite(level.originX) || !std::isfinite(level.originZ)) {
        report.error(shown, "the grid's origin is not a finite number");
        return false;
    }
    for (size_t m = 0; m < level.meshes.size(); ++m) {
        const long bad = firstNonFinite(level.meshes[m].vertices);
        if (bad >= 0) {
            report.error(shown, "mesh " + std::to_string(m) + " vertex " + std::to_string(bad) + NOT_FINITE);
            return false;
        }
    }
    return true;
}

// Only the pivots are tested here. The vertex indices need a model to be measured against, which
// checkCharacter supplies.
bool checkFinite(const std::string& shown, const AniFile& animation, Report& report)
{
    for (size_t g = 0; g < animation.groups.size(); ++g) {
        const float* pivot = animation.groups[g].pivot;
        if (!std::isfinite(pivot[0]) || !std::isfinite(pivot[1]) || !std::isfinite(pivot[2])) {
            report.error(shown, "group " + std::to_string(g) + ": its pivot is not a finite number");
            return false;
        }
    }
    return true;
}

// Relies on level.meshes holding cellsZ * cellsX * layerCount entries and on each index being
// within its mesh's vertices; neither is tested here. All faults are gathered into one warning, so
// a badly cut level does not print a line per triangle.
void checkLevelCells(const std::string& shown, const LmfLevel& level, Report& report)
{
    // A little slack: the cell test of the game multiplies by 0.02 in floats.
    constexpr float SLACK = 0.001f;
    size_t outside = 0;
    int firstRow = -1, firstColumn = -1;
    for (int row = 0; row < level.cellsZ; ++row) {
        for (int column = 0; column < level.cellsX; ++column) {
            // Cells are 50 units square. With originX -100, column 2 starts at x 0 and accepts
            // corners from -0.001 to 50.001.
            const float x0 = level.originX + 50.0f * static_cast<float>(column);
            const float z0 = level.originZ + 50.0f * static_cast<float>(row);
            for (int layer = 0; layer < level.layerCount; ++layer) {
                // Meshes are stored by row, then column, then layer. With 4 columns and 2 layers,
                // row 1, column 2, layer 1 is mesh (1 * 4 + 2) * 2 + 1 = 13.
                const LmfMesh& mesh =
                    level.meshes[(static_cast<size_t>(row) * level.cellsX + column) * level.layerCount + layer];
                // Written as t + 2 < size because size() - 2 would wrap round on an empty mesh.
                // One or two indices left over at the end are ignored.
                for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                    bool inside = true;
                    for (size_t k = 0; k < 3; ++k) {
                        const ModelVertex& v = mesh.vertices[mesh.indices[t + k]];
                        // Height is not limited, only x and z. Testing the corners is enough,
                        // since a triangle with all three inside a rectangle lies wholly inside
                        // it.
                        inside = inside && v.position[0] >= x0 - SLACK && v.position[0] <= x0 + 50.0f + SLACK &&
                                 v.position[2] >= z0 - SLACK && v.position[2] <= z0 + 50.0f + SLACK;
                    }
                    if (inside)
                        continue;
                    // A triangle counts once however many corners stray. Only the first one's cell
                    // is kept, first meaning in row, then column order.
                    if (outside++ == 0)
                        firstRow = row, firstColumn = column;
                }
            }
        }
    }
    if (outside > 0)
        report.warning(shown, std::to_string(outside) + " triangles lie outside their cell (the first in row " +
                                  std::to_string(firstRow) + ", column " + std::to_string(firstColumn) +
                                  "); the player falls through them there");
}

// `shown` is the file the error is printed against, which may be the model; `animationShown` is
// then a prefix naming the animation, and empty otherwise. Only the first index out of range is
// reported, because a mismatched model could produce a great many.
void checkAnimation(const std::string& shown, const AniFile& animation, const std::string& animationShown,
                    const std::string& modelShown, const std::vector<uint8_t>& modelBytes, Report& report)
{
    TmfModel model;
    std::string error;
    if (!readTmf(modelBytes.data(), modelBytes.size(), modelShown.c_str(), model, error))
        return; // the model's own fault is reported on its line
    for (size_t g = 0; g < animation.groups.size(); ++g) {
        for (uint16_t index : animation.groups[g].vertexIndices) {
            // Indices count from zero: with 300 vertices 299 fits and 300 is the first that does
            // not.
            if (index < model.vertices.size())
                continue;
            report.error(shown, animationShown + "group " + std::to_string(g) + " \"" + animation.groups[g].name + "\" moves vertex " +
                                    std::to_string(index) + " but " + modelShown + " has " +
                                    std::to_string(model.vertices.size()) + " vertices");
            return;
        }
    }
}

// The animation and the model it poses, each the mod's when it has one, else
// the game's; checked when either comes from the mod.
void checkCharacter(const std::map<std::string, std::string>& keys,
                    const std::vector<std::pair<std::string, std::string>>& files,
                    const std::map<std::string, std::string>& game, Report& report)
{
    // Looks up a mod file's full path by key, giving an empty string when the mod has no such
    // file. The tests below use that emptiness to tell whose file it is.
    const auto modFile = [&](const char* key) {
        for (const auto& [k, full] : files) {
            if (k == key)
                return full;
        }
        return std::string();
    };
    const std::string modAnimation = modFile(CHARACTER_ANIMATION);
    const std::string modModel = modFile(CHARACTER_MODEL);
    if (modAnimation.empty() && modModel.empty())
        return;
    const auto shipped = [&](const char* key) {
        const auto found = game.find(key);
        return found == game.end() ? std::string() : found->second;
    };
    // Each half is chosen separately, so a mod that replaces only the model is tested with the
    // game's animation, and the reverse. This catches a new model with fewer vertices than the
    // existing animation moves.
    const std::string animationPath = modAnimation.empty() ? shipped(CHARACTER_ANIMATION) : modAnimation;
    const std::string modelPath = modModel.empty() ? shipped(CHARACTER_MODEL) : modModel;
    std::vector<uint8_t> animationBytes;
    std::vector<uint8_t> modelBytes;
    std::string error;
    AniFile animation;
    if (!readFileBytes(animationPath, animationBytes, error) || !readFileBytes(modelPath, modelBytes, error) ||
        !readAni(animationBytes.data(), animationBytes.size(), animationPath.c_str(), animation, error))
        return; // a mod file's own fault is reported on its line
    // keys.at throws on a missing key, but is reached only when `files` had the key, and
    // runValidate adds to both containers together.
    const std::string shownAnimation =
        modAnimation.empty() ? "the game's Kivra.ani" : keys.at(CHARACTER_ANIMATION);
    const std::string shownModel = modModel.empty() ? "the game's Kivra.tmf" : keys.at(CHARACTER_MODEL);
    // Reported on the mod's file: the animation when it has one, else the model.
    checkAnimation(modAnimation.empty() ? shownModel : shownAnimation, animation,
                   modAnimation.empty() ? "the game's Kivra.ani: " : "", shownModel, modelBytes, report);
}

// /proc/self/exe is Linux's link to the running program, so the first choice does not depend on
// the current directory. The fallback is relative to that directory and is not tested here; the
// caller checks that the folder exists.
fs::path defaultGameData()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = self.parent_path() / "Data";
        if (fs::is_directory(beside, error))
            return beside;
    }
    return fs::path("Data");
}

} // namespace

// Runs in stages: faults in the arguments or folders end the run at once through fail, while later
// findings go to `report` and the run carries on. The game's files are listed first, then the
// mod's are walked and keyed, then each is read, and last the character's animation and model are
// checked as a pair.
int runValidate(const Arguments& arguments)
{
    if (wantsHelp(arguments)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    std::vector<std::string> folders;
    std::string gameData;
    if (!takeOption(arguments, "--game", gameData, folders))
        return fail(std::string("--game needs a value\n") + HELP);
    if (folders.size() != 1)
        return fail(std::string("validate needs one MOD_FOLDER\n") + HELP);
    std::error_code status;
    const fs::path modFolder = fs::absolute(folders[0]).lexically_normal();
    // Messages show the folder as the user typed it; modFolder, made absolute, is used for opening
    // files and working out keys.
    const std::string shownMod = folders[0];
    if (!fs::is_directory(modFolder, status))
        return fail(shownMod + ": no such folder");
    if (!fs::is_regular_file(modFolder / "mod.ini", status))
        return fail(shownMod + "/mod.ini: missing; without it the game does not take the folder for a mod");
    const fs::path gameFolder = gameData.empty() ? defaultGameData() : fs::path(gameData);
    if (!fs::is_directory(gameFolder, status))
        return fail(gameFolder.string() + ": the game's Data folder is not there (name it with --game)");
    const std::map<std::string, std::string> game = gameFiles(gameFolder);

    Report report;
    const std::string folderName = modFolder.filename().string();
    if (!isStorableModKey(folderName))
        report.error(shownMod, "the folder name cannot be a line of modconfig.ini (at most 63 bytes, no \"=\")");
    IniDocument manifest;
    const std::string iniPath = iniPathFor((modFolder / "mod.ini").string());
    if (iniPath.empty())
        report.warning(shownMod + "/mod.ini", "its path is too long for the game, which reads it as empty");
    else
        manifest.load(iniPath.c_str());
    char name[256] = "Unnamed Mod";
    manifest.getString("", "Name", name);
    // Guarantees an end to the string printed with %s below, however much of the buffer was
    // filled.
    name[255] = '\0';

    // The mod's files as the game's lookup keys them; the first file of a key
    // is the one the game uses, as in its own walk.
    const fs::path dataFolder = findPathIgnoringCase((modFolder / "Data").string());
    // `keys` maps a key to the name shown in messages and detects duplicates. `files` keeps the
    // order of the walk, so reports follow it. Every accepted file must go into both.
    std::map<std::string, std::string> keys;
    std::vector<std::pair<std::string, std::string>> files; // key, full path
    size_t checked = 0;
    // When the folder cannot be opened, `status` is set, the loop does not run and the mod ends
    // with no files checked.
    fs::recursive_directory_iterator entry(dataFolder, status);
    for (; !status && entry != fs::recursive_directory_iterator(); entry.increment(status)) {
        if (!entry->is_regular_file(status))
            continue;
        const std::string full = entry->path().string();
        const std::string shown = shownMod + "/" + entry->path().lexically_relative(modFolder).generic_string();
        std::string key;
        // The second argument is the length of the path before the mod's own folder name: for
        // /mods/foo it is 9 - 3 = 6, the length of "/mods/". A refusal has two possible messages,
        // and the length of the full path decides which is shown.
        if (!overrideKeyFor(full, modFolder.string().size() - folderName.size(), key)) {
            report.warning(shown, full.size() > static_cast<size_t>(DATA_PATH_MAX - 1)
                                      ? "its full path is over 255 bytes; the game never uses it"
                                      : "not under a folder named Data or data; the game never uses it");
            continue;
        }
        // A later file with a taken key gets this warning only: it is not added to `files`, so it
        // is neither read nor counted as checked.
        const auto taken = keys.find(key);
        if (taken != keys.end()) {
            report.warning(shown, "folds to the same name as " + taken->second + "; the game uses only one of them");
            continue;
        }
        keys.emplace(key, shown);
        files.emplace_back(key, full);
    }

    for (const auto& [key, full] : files) {
        // Counted before any test, so files that replace nothing or cannot be read are in the
        // total too.
        ++checked;
        const std::string& shown = keys[key];
        // A file matching no game file gets only this warning; its contents are not read.
        if (game.find(key) == game.end()) {
            std::string nearest;
            size_t best = SIZE_MAX;
            for (const auto& candidate : game) {
                const size_t distance = editDistance(key, candidate.first);
                // Starting from SIZE_MAX makes the first candidate win at once, so `nearest` stays
                // empty only when the game folder gave no files. The strict comparison keeps the
                // earlier key on a tie. There is no upper limit, so even a distant name is
                // suggested.
                if (distance < best)
                    best = distance, nearest = candidate.second;
            }
            // The suggestion is built from the path on disk and not from the folded key, so it
            // shows the capitals the game's file really has.
            const std::string suggestion =
                nearest.empty() ? "" : "; did you mean Data/" +
                                           fs::path(nearest).lexically_relative(gameFolder).generic_string() + "?";
            report.warning(shown, "replaces no file of the game" + suggestion);
            continue;
        }
        std::vector<uint8_t> bytes;
        std::string error;
        if (!readFileBytes(full, bytes, error)) {
            report.error(shown, error);
            continue;
        }
        // The key equals one of gameFiles' folded keys by now, so lower-case extensions are enough
        // and a .PNG file is checked as well. Files with other extensions are only tested for
        // being readable.
        const std::string extension = extensionOf(key);
        if (extension == ".png") {
            checkTexture(shown, bytes, report);
        } else if (extension == ".tmf") {
            TmfModel model;
            // The readers are given `shown` and are expected to start their message with it and
            // two more characters, which are cut off because Report prints the name itself. For
            // m/Data/a.tmf, 12 characters, the cut is at 14. A message shorter than that would
            // make substr throw.
            if (!readTmf(bytes.data(), bytes.size(), shown.c_str(), model, error))
                report.error(shown, error.substr(shown.size() + 2));
            else
                checkFinite(shown, model, report);
        } else if (extension == ".lmf") {
            LmfLevel level;
            // The cell check runs only on a level that was read and whose numbers are all finite.
            if (!readLmf(bytes.data(), bytes.size(), shown.c_str(), level, error))
                report.error(shown, error.substr(shown.size() + 2));
            else if (checkFinite(shown, level, report))
                checkLevelCells(shown, level, report);
        } else if (extension == ".ani") {
            AniFile animation;
            if (!readAni(bytes.data(), bytes.size(), shown.c_str(), animation, error))
                report.error(shown, error.substr(shown.size() + 2));
            else
                checkFinite(shown, animation, report);
        } else if (extension == ".wav" || extension == ".ogg") {
            // The decoded sound is thrown away; only whether it reads matters here.
            PcmSound sound;
            const bool read = extension == ".wav" ? readWav(bytes.data(), bytes.size(), shown.c_str(), sound, error)
                                                  : readOggVorbis(bytes.data(), bytes.size(), shown.c_str(), sound, error);
            if (!read)
                report.error(shown, error.substr(shown.size() + 2) + "; the game plays it as silence");
        }
    }
    // Has to follow the walk, since it needs `keys` and `files` complete. Coming after the loop
    // also puts its line after those about each file by itself.
    checkCharacter(keys, files, game, report);
    std::printf("%s: mod \"%s\", %zu files checked, %d error%s, %d warning%s\n", shownMod.c_str(), name, checked,
                report.errors, report.errors == 1 ? "" : "s", report.warnings, report.warnings == 1 ? "" : "s");
    return report.errors > 0 ? 1 : 0;
}
