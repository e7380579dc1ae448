// zephyro-tool's format detection: a file is taken for one of the game's
// formats by what it holds, whatever its name says, and a file that is none
// of them is named as such.
#include <fstream>

#include "assets/file_bytes.h"
#include "data_format.h"
#include "tool_fixture.h"

namespace fs = std::filesystem;

namespace {

// Reads one file, named relative to the game's data folder. The check is EXPECT_TRUE because
// gtest's ASSERT macros need a function returning void. A failed read is therefore recorded, and
// the caller goes on with whatever bytes there are.
std::vector<uint8_t> shippedBytes(const char* name)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(gameDataPath() + "/" + name, bytes, error)) << error;
    return bytes;
}

TEST(ToolFormat, EveryShippedFileIsKnownByItsContentUnderAnyName)
{
    struct Case {
        const char* file;
        DataFormat format;
    };
    const Case cases[] = {
        {"Characters/Kivra.tmf", DataFormat::Tmf},        {"Objects/General/Ring.tmf", DataFormat::Tmf},
        {"Levels/TestZone/Act1.lmf", DataFormat::Lmf},    {"Characters/Kivra.ani", DataFormat::Ani},
        {"Title/Zones.mdf", DataFormat::Mdf},             {"Title/Characters.mdf", DataFormat::Mdf},
        {"Levels/TestZone/Lev01.png", DataFormat::Png},   {"Title/Logo.png", DataFormat::Png},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = shippedBytes(c.file);
        for (const char* name : {"as-shipped", "no-extension", "picture.png", "level.lmf", "model.tmf", "moves.ani"}) {
            SCOPED_TRACE(std::string(c.file) + " named " + name);
            // "as-shipped" is a marker, not a name to test: it is swapped for the file's own path,
            // while the other five names are passed as they stand.
            const std::string path = std::string(name) == "as-shipped" ? c.file : name;
            std::string error;
            EXPECT_EQ(detectFormat(path, bytes, error), c.format) << error;
        }
    }
}

TEST(ToolFormat, AFileOfNoKnownFormatIsSaidToBeNone)
{
    // Both damaged files start from good ones and differ by a single byte, one too many here and
    // one too few for the model, so a format must account for the file's exact length.
    std::vector<uint8_t> levelWithMore = shippedBytes("Levels/TestZone/Act1.lmf");
    levelWithMore.push_back(7);
    std::vector<uint8_t> modelCut = shippedBytes("Objects/General/Ring.tmf");
    modelCut.pop_back();
    const std::string text = "just some words\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* fault; // what the message adds
    };
    // The zero-filled cases differ in size and in extension, and the message has to give the size
    // of the file at hand, 4096 for one and 4 for another.
    const Case cases[] = {
        {"zero.png", std::vector<uint8_t>(4096, 0), "its 4096 bytes are all 0"},
        {"zero.lmf", std::vector<uint8_t>(64, 0), "its 64 bytes are all 0"},
        {"zero.tmf", std::vector<uint8_t>(4, 0), "its 4 bytes are all 0"},
        {"zero", std::vector<uint8_t>(100, 0), "its 100 bytes are all 0"},
        {"empty.ani", {}, "it is empty"},
        {"extra.lmf", levelWithMore, "as a .lmf level: "},
        {"cut.tmf", modelCut, "as a .tmf model: "},
        {"words.png", std::vector<uint8_t>(text.begin(), text.end()), "as a PNG image: no PNG signature"},
        // Small headers that a reader alone would take for empty files.
        {"header.bin", {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
        {"counts.bin", {0, 5, 0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(detectFormat(c.name, c.bytes, error), DataFormat::Unknown);
        // rfind with position 0 can match nowhere but at the start, so this is a prefix test: the
        // message must open with the file's name and the full list of formats. A format added to
        // that list has to be added here too.
        EXPECT_EQ(error.rfind(std::string(c.name) + ": not a file of any format zephyro-tool knows (PNG image, "
                                  ".tmf model, .lmf level, .ani animation, WAV sound, Ogg Vorbis sound, .mdf menu list, "
                                  "mod.ini manifest)",
                              0),
                  0u)
            << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(ToolFormat, InfoOnAZeroFilledPngSaysItIsNone)
{
    const fs::path scratch = toolScratch();
    const fs::path file = scratch / "blank.png";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool is started on it.
    std::ofstream(file, std::ios::binary) << std::string(2048, '\0');
    const CommandResult result = runCommand(toolPath() + " info " + shellQuoted(file));
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("blank.png: not a file of any format zephyro-tool knows"), std::string::npos)
        << result.output;
    // Guards against the tool describing the zeros as a level, using the wording that the real
    // level must produce below.
    EXPECT_EQ(result.output.find("level, grid"), std::string::npos) << result.output;

    // The shipped level under a picture's name is still a level.
    const fs::path level = scratch / "level.png";
    // copy_file without options throws if the target exists, so the scratch folder must not
    // already hold a level.png.
    fs::copy_file(gameDataPath() + "/Levels/TestZone/Act1.lmf", level);
    const CommandResult info = runCommand(toolPath() + " info " + shellQuoted(level));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("level.png: .lmf level, grid"), std::string::npos) << info.output;
}

} // namespace
