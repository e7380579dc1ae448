// zephyro-tool info: what a data file holds.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "assets/file_bytes.h"
#include "app/ini.h"
#include "assets/ani.h"
#include "assets/image_decode.h"
#include "assets/lmf.h"
#include "assets/ogg_vorbis.h"
#include "assets/wav.h"
#include "assets/mdf.h"
#include "assets/tmf.h"
#include "commands.h"
#include "data_format.h"
#include "info_outside.h"
#include "modding/mod_paths.h"
#include "tool_files.h"

namespace fs = std::filesystem;

namespace {

const char* const HELP =
    "usage: zephyro-tool info FILE\n"
    "\n"
    "Tells the format of a data file, judged by its content, and its figures:\n"
    "a .tmf's vertex and triangle counts and bounds; a .lmf's grid, origin,\n"
    "layers with their textures and triangles, and empty cells; an .ani's\n"
    "groups, key frames and clips; an .mdf's entries; a PNG's size and\n"
    "channels; a sound's rate, channels and length (.wav, .ogg); a mod.ini's\n"
    "fields. Of a file of an outside format (glTF, OBJ, FBX, ... as Assimp\n"
    "reads them, in a child process as the imports do): meshes, triangles,\n"
    "bounds, up axis and unit, materials with their textures, animations with\n"
    "their key times, joints, and what each import would make of it. A file of\n"
    "none of these formats (one of only zero bytes among them) is said to be\n"
    "none, with status 1.\n";

// Prints counts and the bounding box of a .tmf. A model without vertices shows zero bounds.
void printModel(const std::string& path, const std::vector<uint8_t>& bytes)
{
    TmfModel model;
    std::string error;
    readTmf(bytes.data(), bytes.size(), path.c_str(), model, error);
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const float value = model.vertices[i].position[k];
            // The first vertex sets both ends. Starting from the zeros above would pull the origin
            // into the box: x values from 5 to 9 would show as 0 to 9.
            low[k] = i == 0 ? value : std::min(low[k], value);
            high[k] = i == 0 ? value : std::max(high[k], value);
        }
    }
    std::printf("%s: .tmf model, %zu vertices, %zu triangles\n", path.c_str(), model.vertices.size(),
                model.indices.size() / 3);
    std::printf("  bounds (%g, %g, %g) to (%g, %g, %g)\n", low[0], low[1], low[2], high[0], high[1], high[2]);
}

void printLevel(const std::string& path, const std::vector<uint8_t>& bytes)
{
    LmfLevel level;
    std::string error;
    readLmf(bytes.data(), bytes.size(), path.c_str(), level, error);
    // Widened before multiplying, because two 16-bit counts can give a product too large for int.
    const size_t cells = static_cast<size_t>(level.cellsX) * level.cellsZ;
    std::printf("%s: .lmf level, grid %u x %u cells of 50 from (%g, %g), %u layers\n", path.c_str(), level.cellsX,
                level.cellsZ, level.originX, level.originZ, level.layerCount);
    size_t empty = 0;
    for (size_t cell = 0; cell < cells; ++cell) {
        // A cell is empty when none of its layers has indices. Meshes lie cell by cell with the
        // layers side by side, so the mesh of a cell's layer is at cell * layerCount + layer, the
        // order importLevel writes.
        bool hasTriangles = false;
        for (int layer = 0; layer < level.layerCount; ++layer)
            hasTriangles = hasTriangles || !level.meshes[cell * level.layerCount + static_cast<size_t>(layer)].indices.empty();
        empty += hasTriangles ? 0 : 1;
    }
    for (int layer = 0; layer < level.layerCount; ++layer) {
        size_t triangles = 0;
        for (size_t cell = 0; cell < cells; ++cell)
            triangles += level.meshes[cell * level.layerCount + static_cast<size_t>(layer)].indices.size() / 3;
        // The stored texture number starts at 0 and file names at 1, so texture 2 is shown with
        // Lev03.png.
        std::printf("  layer %d: texture %u (Lev%02u.png), %zu triangles\n", layer, level.layerTexture[layer],
                    level.layerTexture[layer] + 1u, triangles);
    }
    std::printf("  %zu of %zu cells empty\n", empty, cells);
}

void printAnimation(const std::string& path, const std::vector<uint8_t>& bytes)
{
    AniFile animation;
    std::string error;
    readAni(bytes.data(), bytes.size(), path.c_str(), animation, error);
    // Stays 0 when there are no groups, which looks the same as an animation that moves vertex 0
    // alone.
    uint16_t highestVertex = 0;
    for (const AniGroup& group : animation.groups) {
        for (uint16_t index : group.vertexIndices)
            highestVertex = std::max(highestVertex, index);
    }
    std::printf("%s: .ani animation, %zu groups, %u key frames, %zu hierarchy bytes, highest vertex index %u\n",
                path.c_str(), animation.groups.size(), animation.keyFrameCount, animation.hierarchy.size(),
                highestVertex);
    for (size_t i = 0; i < animation.clips.size(); ++i) {
        const AniClip& clip = animation.clips[i];
        std::printf("  clip %zu \"%s\": %zu frames, speed %u, loops to %u\n", i, clip.name.c_str(),
                    clip.frames.size(), clip.playSpeed, clip.loopFrame);
    }
}

void printMenuList(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::vector<MdfEntry> entries = readMdf(bytes.data(), bytes.size());
    std::printf("%s: .mdf menu list, %zu entries\n", path.c_str(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        std::printf("  %zu: %s%s\n", i, entries[i].name.c_str(), entries[i].flagged ? " (flagged)" : "");
}

// Prints the PNG header's figures and whether the game's decoder accepts the image. An image that
// does not decode is still a valid answer and returns true; false is kept for a file too short to
// hold the fields read here.
bool printImage(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    // Width, height and colour type from the header, which the decoder
    // does not report.
    if (bytes.size() < 26) {
        error = path + ": PNG header cut short";
        return false;
    }
    // PNG stores numbers with the high byte first: 00 00 02 00 is 512. The bytes are widened to
    // uint32_t before shifting, since a high byte moved 24 places could overflow int.
    const auto u32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
               bytes[at + 3];
    };
    // The 8-byte signature and the 8 bytes of chunk length and type come first, so width is at 16
    // and height at 20. Bit depth is at 24 and colour type at 25, which is why 26 bytes are
    // needed.
    const uint32_t width = u32(16);
    const uint32_t height = u32(20);
    // Indexed by PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha.
    // Types 1 and 5 do not exist and show as 0 channels, as does anything above 6.
    const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint8_t colorType = bytes[25];
    const int count = colorType < 7 ? channels[colorType] : 0;
    RgbaImage image;
    const bool decodes = decodeRgbaImage(bytes.data(), bytes.size(), image);
    std::printf("%s: PNG image, %u x %u, %d channel%s%s, %s\n", path.c_str(), width, height, count,
                count == 1 ? "" : "s", colorType == 3 ? " (palette)" : "",
                decodes ? "decodes" : "does NOT decode (the game draws untextured)");
    return true;
}

// Loads the file again by path, because the ini reader takes a path and not the bytes already
// read. If iniPathFor gives an empty path, nothing is loaded and the defaults are printed.
void printManifest(const std::string& path)
{
    IniDocument manifest;
    const std::string iniPath = iniPathFor(fs::absolute(path).string());
    if (!iniPath.empty())
        manifest.load(iniPath.c_str());
    // keys and defaults are paired by position, so an entry added to one needs its partner in the
    // other and a new loop count.
    const char* keys[4] = {"Name", "Description", "Author", "Version"};
    const char* defaults[4] = {"Unnamed Mod", "", "Unknown Author", "1.0.0"};
    std::printf("%s: mod.ini manifest\n", path.c_str());
    for (int i = 0; i < 4; ++i) {
        char value[256] = {};
        manifest.getString("", keys[i], value);
        value[255] = '\0';
        // A key that is present but empty is treated like a missing one and shown with its
        // default.
        if (value[0] != '\0')
            std::printf("  %s: %s\n", keys[i], value);
        else
            std::printf("  %s: %s (default)\n", keys[i], defaults[i]);
    }
    bool skip = false;
    manifest.getBool("", "SkipStartMenu", &skip);
    std::printf("  SkipStartMenu: %s\n", skip ? "true" : "false");
}

// The sound as the game reads it: rate, channels, length.
void printSound(const std::string& path, const std::vector<uint8_t>& bytes, DataFormat format)
{
    PcmSound sound;
    std::string error;
    if (format == DataFormat::Wav)
        readWav(bytes.data(), bytes.size(), path.c_str(), sound, error);
    else
        readOggVorbis(bytes.data(), bytes.size(), path.c_str(), sound, error);
    // A frame holds one sample for each channel, so frames divided by rate is the length whatever
    // the channel count: 66,150 frames at 44,100 Hz are 1.5 s. The cast to double keeps the
    // fraction.
    std::printf("%s: %s, %u Hz, %s, %llu frames (%.3f s)%s\n", path.c_str(), formatName(format), sound.sampleRate,
                sound.channels == 1 ? "mono" : "stereo", static_cast<unsigned long long>(sound.frames()),
                static_cast<double>(sound.frames()) / sound.sampleRate,
                format == DataFormat::Wav ? ", 16-bit PCM" : "");
}

} // namespace

int runInfo(const Arguments& arguments)
{
    if (wantsHelp(arguments)) {
        std::fputs(HELP, stdout);
        return 0;
    }
    if (arguments.size() != 1)
        return fail(std::string("info needs one FILE\n") + HELP);
    const std::string& path = arguments[0];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFileBytes(path, bytes, error))
        return fail(error);
    // The bytes decide together with the path, and error is handed on to printOutsideFile when no
    // format matches.
    const DataFormat format = detectFormat(path, bytes, error);
    // There is no default label: a DataFormat value without a case would print nothing and return
    // 0, so a new format needs its case here.
    switch (format) {
    case DataFormat::Tmf:
        printModel(path, bytes);
        break;
    case DataFormat::Lmf:
        printLevel(path, bytes);
        break;
    case DataFormat::Ani:
        printAnimation(path, bytes);
        break;
    case DataFormat::Mdf:
        printMenuList(path, bytes);
        break;
    case DataFormat::Png:
        if (!printImage(path, bytes, error))
            return fail(error);
        break;
    case DataFormat::ModIni:
        printManifest(path);
        break;
    case DataFormat::Wav:
    case DataFormat::Ogg:
        printSound(path, bytes, format);
        break;
    case DataFormat::Unknown:
        // Not a failure yet: the file may be in an outside format, so the exit status is left to
        // printOutsideFile.
        return printOutsideFile(path, error);
    }
    return 0;
}
