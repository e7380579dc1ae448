// Checks the default data set that the build generates into the run folder:
// the files parse with the game's readers, the level's geometry is sound and
// its features stand where the physics tests expect them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/float3.h"
#include "assets/lmf.h"
#include "assets/mdf.h"

#include "generated_data.h"
#include "tests/png_file.h"

namespace {

// A reference rather than a copy: it binds to the header's string without reading it, so the order
// in which static objects are constructed does not matter here.
const std::string& DATA_DIR = GENERATED_DATA_DIR;

// n & (n - 1) clears the lowest set bit, so it leaves zero when only one was set: 128 & 127 is 0,
// 96 & 95 is 64. The n > 0 part is needed because 0 & -1 is 0 as well and would let an empty image
// pass.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

Float3 position(const ModelVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// The level is parsed once for the suite and kept in static members, which the tests then only
// read. Its tests open with ASSERT_TRUE(parsed), because the grid sizes and meshes they index with
// mean nothing after a failed parse.
class GeneratedLevel : public ::testing::Test {
protected:
    // Stores the outcome instead of asserting it, so that a test can print parseError itself. A
    // file that cannot be opened arrives here as zero bytes.
    static void SetUpTestSuite()
    {
        const std::vector<uint8_t> bytes = readBinaryFile(DATA_DIR + "Levels/TestZone/Act1.lmf");
        std::string error;
        parsed = readLmf(bytes.data(), bytes.size(), "Act1.lmf", level, error);
        parseError = error;
    }

    // Check found before the other fields: their defaults, height 0 and slope 0, are also what
    // flat ground at height 0 gives.
    struct Surface {
        bool found = false;
        float height = 0.0f;
        float slopeDegrees = 0.0f;
    };

    // The first surface met looking straight down from (x, fromY, z), and its
    // slope from the triangle's cross product, as the probes see it.
    static Surface surfaceBelow(float x, float fromY, float z)
    {
        Surface best;
        // floor rounds down, where a plain cast would round towards zero. With the origin at -600,
        // x = -30 gives 570 / 50 = 11.4, column 11. The caller has to keep x and z inside the
        // grid, since the record index below is built from them without a range check.
        const int column = static_cast<int>(std::floor((x - level.originX) / 50.0f));
        const int row = static_cast<int>(std::floor((z - level.originZ) / 50.0f));
        for (int layer = 0; layer < level.layerCount; ++layer) {
            // Records run row by row, then column by column, with the layers of one cell side by
            // side. With 24 columns and 6 layers, row 12, column 11, layer 2 is record (12 * 24 +
            // 11) * 6 + 2 = 1796.
            const LmfMesh& mesh = level.meshes[(static_cast<size_t>(row) * level.cellsX + column) * level.layerCount + layer];
            for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const Float3 a = position(mesh.vertices[mesh.indices[t]]);
                const Float3 b = position(mesh.vertices[mesh.indices[t + 1]]);
                const Float3 c = position(mesh.vertices[mesh.indices[t + 2]]);
                const Float3 n = cross(b - a, c - a);
                // Skips vertical triangles, which have no single height at a point. n.y has the
                // same size as the divisor d below, so this also keeps the divisions away from
                // zero.
                if (std::fabs(n.y) < 1e-6f)
                    continue;
                // Barycentric test in the xz plane, then the plane's height.
                const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
                // w1 and w2 are the weights of b and c; a has the rest. For a (0, 0), b (0, 50), c
                // (50, 0) in xz and the point (10, 20), d is -2500, w1 is 0.4 and w2 is 0.2. The
                // sign of d cancels, so either winding works. The small tolerance keeps a point on
                // a shared edge from slipping between two triangles.
                const float w1 = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
                const float w2 = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
                if (w1 < -1e-5f || w2 < -1e-5f || w1 + w2 > 1.0f + 1e-5f)
                    continue;
                const float height = a.y + w1 * (b.y - a.y) + w2 * (c.y - a.y);
                // Surfaces above the start are passed over and the highest of the others wins,
                // whatever order the layers and triangles come in. At equal heights the first one
                // found stays.
                if (height > fromY || (best.found && height <= best.height))
                    continue;
                best.found = true;
                best.height = height;
                // The angle between the normal and straight up: a rise of 1 in 4 gives acos(4 /
                // sqrt(17)), 14.036 degrees. The sign of n.y is kept, so a triangle facing down
                // reads as more than 90 degrees and cannot pass for a floor.
                best.slopeDegrees = std::acos(n.y / std::sqrt(dot(n, n))) * 57.29578f;
            }
        }
        return best;
    }

    static LmfLevel level;
    static bool parsed;
    static std::string parseError;
};

LmfLevel GeneratedLevel::level;
bool GeneratedLevel::parsed = false;
std::string GeneratedLevel::parseError;

} // namespace

// The numbers depend on each other: 24 cells of 50 units span 1200, so an origin of -600 puts the
// world's zero in the middle of the grid.
TEST_F(GeneratedLevel, HeaderUsesSixLayersOverTwentyFourCellsAroundTheOrigin)
{
    ASSERT_TRUE(parsed) << parseError;
    EXPECT_EQ(level.layerCount, 6);
    EXPECT_EQ(level.cellsX, 24);
    EXPECT_EQ(level.cellsZ, 24);
    EXPECT_EQ(level.originX, -600.0f);
    EXPECT_EQ(level.originZ, -600.0f);
    std::vector<size_t> trianglesPerLayer(level.layerCount, 0);
    // Layers vary fastest in the record order, so the remainder is the layer: record 1796 % 6 is
    // layer 2.
    for (size_t record = 0; record < level.meshes.size(); ++record)
        trianglesPerLayer[record % level.layerCount] += level.meshes[record].indices.size() / 3;
    for (int layer = 0; layer < level.layerCount; ++layer) {
        EXPECT_EQ(level.layerTexture[layer], layer);
        EXPECT_GT(trianglesPerLayer[layer], 0u) << "layer " << layer;
    }
}

// surfaceBelow searches just the one cell under its point, so a triangle reaching into a
// neighbouring cell would be missed there. That is why vertices are held to their cell's square,
// with 1e-3 of slack for those on its border.
TEST_F(GeneratedLevel, TrianglesLieInTheirCellsAndFaceTheirNormals)
{
    ASSERT_TRUE(parsed) << parseError;
    size_t busiestCell = 0;
    for (int row = 0; row < level.cellsZ; ++row) {
        for (int column = 0; column < level.cellsX; ++column) {
            const float x0 = level.originX + column * 50.0f;
            const float z0 = level.originZ + row * 50.0f;
            size_t cellTriangles = 0;
            for (int layer = 0; layer < level.layerCount; ++layer) {
                const LmfMesh& mesh = level.meshes[(static_cast<size_t>(row) * level.cellsX + column) * level.layerCount + layer];
                cellTriangles += mesh.indices.size() / 3;
                for (const ModelVertex& v : mesh.vertices) {
                    ASSERT_GE(v.position[0], x0 - 1e-3f) << "row " << row << " column " << column;
                    ASSERT_LE(v.position[0], x0 + 50.0f + 1e-3f) << "row " << row << " column " << column;
                    ASSERT_GE(v.position[2], z0 - 1e-3f) << "row " << row << " column " << column;
                    ASSERT_LE(v.position[2], z0 + 50.0f + 1e-3f) << "row " << row << " column " << column;
                    // Vertex normals have to be of unit length as stored.
                    const float length = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                                                   v.normal[2] * v.normal[2]);
                    ASSERT_NEAR(length, 1.0f, 1e-4f);
                }
                for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                    const ModelVertex& a = mesh.vertices[mesh.indices[t]];
                    const Float3 n = cross(position(mesh.vertices[mesh.indices[t + 1]]) - position(a),
                                         position(mesh.vertices[mesh.indices[t + 2]]) - position(a));
                    // The cross product is as long as twice the triangle's area, so 1e-10 for its
                    // square means a length of 1e-5. This comes before the facing check because a
                    // triangle without area has no side to compare.
                    ASSERT_GT(dot(n, n), 1e-10f) << "degenerate triangle in row " << row << " column " << column;
                    // The visible side, which the cross product picks, is the
                    // side the stored normal lights.
                    ASSERT_GT(dot(n, {a.normal[0], a.normal[1], a.normal[2]}), 0.0f)
                        << "row " << row << " column " << column << " layer " << layer;
                }
            }
            // The sum takes a cell's layers together. At the limit of 200, the 81 cells of a probe
            // hold at most 16200 triangles.
            busiestCell = std::max(busiestCell, cellTriangles);
        }
    }
    // A probe visits 81 cells: keep each one light.
    EXPECT_LE(busiestCell, 200u);
}

TEST_F(GeneratedLevel, FeaturesStandWhereThePhysicsExpectsThem)
{
    ASSERT_TRUE(parsed) << parseError;
    // fromY is the height the search starts from, which decides what is met first where surfaces
    // lie above one another.
    struct Feature {
        const char* what;
        float x, z, fromY;
        float height;
        float slopeDegrees;
    };
    // Two rows share x = -80, z = 50: from 50 the search meets the ground, from 200 the island at
    // 100. The ramp angles are arctangents of their rise: 0.4 gives 21.801 degrees, 0.5 gives
    // 26.565.
    const Feature features[] = {
        {"start", 0, 0, 50, 0, 0},
        {"under the first rings", -30, -20, 50, 0, 0},
        {"under the raised rings", -50, 32, 50, 0, 0},
        {"under the spring", -80, 50, 50, 0, 0},
        {"first stair", 0, 105, 50, 2, 0},
        {"fifth stair", 0, 145, 50, 10, 0},
        {"plateau", 0, 230, 50, 20, 0},
        {"below the plateau's ledge", 0, 265, 50, 0, 0},
        {"jump platform 10", 80, 320, 200, 10, 0},
        {"jump platform 25", 20, 340, 200, 25, 0},
        {"jump platform 38", -40, 360, 200, 38, 0},
        {"platform 50", -100, 380, 200, 50, 0},
        {"floating island", -80, 50, 200, 100, 0},
        {"block 1", 80, 0, 50, 1, 0},
        {"block 2", 120, 0, 50, 2, 0},
        {"block 2.5", 160, 0, 50, 2.5f, 0},
        {"block 3", 200, 0, 50, 3, 0},
        {"gentle slope", 310, 0, 100, 15, 14.036f},
        {"mesa", 420, 0, 100, 30, 0},
        {"steep slope", 420, 115, 100, 15, 45},
        {"wall 4", -160, -195, 100, 4, 0},
        {"wall 8", -100, -195, 100, 8, 0},
        {"wall 16", 100, -195, 100, 16, 0},
        {"wall 30", 160, -195, 100, 30, 0},
        {"north ramp", 0, -287.5f, 100, 15, 21.801f},
        {"deck", 0, -360, 100, 30, 0},
        {"west ramp", -90, -375, 100, 15, 26.565f},
    };
    for (const Feature& f : features) {
        // The arguments go x, fromY, z, while the table lists x, z, fromY.
        const Surface s = surfaceBelow(f.x, f.fromY, f.z);
        // Fatal, because a miss returns height 0 and slope 0, which the rows for flat ground would
        // accept.
        ASSERT_TRUE(s.found) << f.what;
        EXPECT_NEAR(s.height, f.height, 1e-3f) << f.what;
        EXPECT_NEAR(s.slopeDegrees, f.slopeDegrees, 0.01f) << f.what;
    }
    // Under the floating island the ground is still there.
    EXPECT_NEAR(surfaceBelow(-80, 90, 50).height, 0.0f, 1e-3f);
}

TEST(GeneratedData, TexturesArePowerOfTwoImages)
{
    // Counts the images seen, since a folder without any would otherwise pass the loop unnoticed.
    // Seven stands for the six level textures named below plus at least one more.
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DATA_DIR)) {
        if (entry.path().extension() != ".png")
            continue;
        const RgbaImage image = readPngFile(entry.path().string());
        EXPECT_TRUE(isPowerOfTwo(image.width) && isPowerOfTwo(image.height))
            << entry.path() << " is " << image.width << " x " << image.height;
        ++count;
    }
    for (int i = 1; i <= 6; ++i)
        EXPECT_GT(readPngFile(DATA_DIR + "Levels/TestZone/Lev0" + std::to_string(i) + ".png").width, 0) << "Lev0" << i;
    EXPECT_GE(count, 7);
}

TEST(GeneratedData, FontAtlasHasGlyphsBlankCornersAndTheMark)
{
    const RgbaImage font = readPngFile(DATA_DIR + "Title/MText.png");
    // Fatal, because the pixel positions below assume this size: six cells of 21 fill 126 pixels,
    // leaving columns and rows 126 and 127 outside the glyph cells.
    ASSERT_EQ(font.width, 128);
    ASSERT_EQ(font.height, 128);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(pixelAt(font, (corner & 1) * 127, (corner >> 1) * 127)[3], 0) << "corner " << corner;
    for (int g = 1; g <= 36; ++g) {
        // Glyphs count from 1, six to a row: glyph 8 starts at (21, 21) and glyph 36 at (105,
        // 105), ending at pixel 125.
        const int left = ((g - 1) % 6) * 21;
        const int top = ((g - 1) / 6) * 21;
        int inked = 0;
        int onBorder = 0;
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                const uint8_t* p = pixelAt(font, left + x, top + y);
                // Ink must be both nearly opaque and bright, while the border count takes any
                // alpha above 0, so even a faint smoothed edge fails there.
                inked += p[3] > 200 && p[0] > 200;
                onBorder += (x == 0 || y == 0 || x == 20 || y == 20) && p[3] > 0;
            }
        }
        EXPECT_GT(inked, 20) << "glyph " << g;
        // Filtering at a cell's edge must not pull in the neighbour's ink.
        EXPECT_EQ(onBorder, 0) << "glyph " << g;
    }
    // The mark: a white bar in the middle of column 0 of the last two rows,
    // clear at both ends and past the cell.
    for (int y = 126; y < 128; ++y) {
        // Only columns 8 to 12 must be solid. Those between them and the clear samples at 4 and 16
        // go unchecked, so the bar's exact ends may move a little.
        for (int x = 8; x <= 12; ++x)
            EXPECT_EQ(pixelAt(font, x, y)[3], 255) << x << "," << y;
        for (int x : {0, 4, 16, 20, 21, 60, 127})
            EXPECT_EQ(pixelAt(font, x, y)[3], 0) << x << "," << y;
    }
}

TEST(GeneratedData, MenuFilesListNamesTheFontCanShow)
{
    struct MenuFile {
        const char* name;
        size_t atLeast;
        bool flags;
    };
    for (const MenuFile& file : {MenuFile{"Characters.mdf", 2, false}, MenuFile{"Zones.mdf", 20, true}}) {
        const std::vector<uint8_t> bytes = readBinaryFile(DATA_DIR + "Title/" + file.name);
        // Checked on the raw bytes, because the parsed entries do not show how a line ended. The i
        // > 0 part keeps a line feed at the very start from reading before the buffer.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << file.name << ": every line ends in CR LF";
            }
        }
        const std::vector<MdfEntry> entries = readMdf(bytes.data(), bytes.size());
        EXPECT_GE(entries.size(), file.atLeast) << file.name;
        size_t flagged = 0;
        for (const MdfEntry& entry : entries) {
            EXPECT_FALSE(entry.name.empty()) << file.name;
            EXPECT_LE(entry.name.size(), 31u) << entry.name;
            // 26 letters and 10 digits match the 36 glyph cells checked above; the space is
            // allowed too. A lower-case letter or a hyphen would make the search return its index
            // instead of npos.
            EXPECT_EQ(entry.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "), std::string::npos)
                << entry.name;
            flagged += entry.flagged;
        }
        // Needs both kinds of entry, so a flag stuck at either value fails.
        if (file.flags) {
            EXPECT_GT(flagged, 0u) << file.name;
            EXPECT_LT(flagged, entries.size()) << file.name;
        }
    }
}
