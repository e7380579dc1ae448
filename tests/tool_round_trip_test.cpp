// zephyro-tool's export and import: the game's own data comes back from OBJ
// and glTF as the same triangles, an outside model keeps its axes and faces
// and looks right, and every exported glTF passes the Khronos validator.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/lmf.h"
#include "assets/tmf.h"
#include "commands.h"
#include "tool_files.h"
#include "tool_fixture.h"
#include "toolkit.h"

namespace fs = std::filesystem;

namespace {

// Paths under the game's Data folder. The round trip names its output after the stem alone, so two
// entries with the same file name in different folders would write to the same scratch file.
const char* const SHIPPED_MODELS[] = {
    "Characters/Kivra.tmf", "Characters/Ball.tmf",       "Levels/TestZone/BG.tmf",
    "Objects/General/Ring.tmf", "Objects/General/Spring.tmf", "Title/Logo.tmf",
};
// The extension is all that tells the export and import calls which format is meant. The tests
// also compare it with ".obj" to decide whether the glTF validator runs, so the leading dot and
// lower case matter.
const char* const OUTSIDE_FORMATS[] = {".obj", ".gltf", ".glb"};

// Checks with EXPECT because gtest's ASSERT macros return without a value and so need a void
// function. A failed read therefore still hands back a model, possibly empty, and the caller has
// to check it.
TmfModel readModelFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    TmfModel model;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    EXPECT_TRUE(readTmf(bytes.data(), bytes.size(), path.c_str(), model, error)) << error;
    return model;
}

TEST(ToolRoundTrip, EveryShippedModelComesBackFromObjAndGltfAsTheSameTriangles)
{
    const fs::path scratch = toolScratch();
    for (const char* name : SHIPPED_MODELS) {
        const std::string in = gameDataPath() + "/" + name;
        const TmfModel shipped = readModelFile(in);
        // Stops here if the read failed or the file holds no triangles; otherwise an empty export
        // compared with an empty model would pass.
        ASSERT_FALSE(shipped.indices.empty()) << in;
        for (const char* extension : OUTSIDE_FORMATS) {
            SCOPED_TRACE(std::string(name) + " as " + extension);
            const fs::path out = scratch / (fs::path(name).stem().string() + extension);
            ASSERT_EQ(runExport({in, out.string()}), 0);
            // A validator failure is recorded but does not end this test, since the ASSERT inside
            // the helper returns only from the helper. The import below still runs.
            if (std::string(extension) != ".obj")
                expectValidGltf(out);
            TmfModel back;
            std::string error;
            ASSERT_TRUE(importModel(out.string(), back, error)) << error;
            // Only the shipped side gets the v rounding applied, as the imported side has already
            // been through the file. For example v 0.1 becomes 0.9 and comes back as about
            // 0.100000024. Both lists are sorted, so triangle order and vertex sharing may change,
            // while winding, duplicates and every bit of the eight floats must match.
            EXPECT_TRUE(sameTriangles(trianglesOf(back, false), trianglesOf(shipped, true)));
        }
    }
}

TEST(ToolRoundTrip, TheShippedLevelComesBackCellByCellAsTheSameTriangles)
{
    const fs::path scratch = toolScratch();
    const std::string in = gameDataPath() + "/Levels/TestZone/Act1.lmf";
    std::vector<uint8_t> bytes;
    std::string error;
    LmfLevel shipped;
    ASSERT_TRUE(readFileBytes(in, bytes, error)) << error;
    ASSERT_TRUE(readLmf(bytes.data(), bytes.size(), in.c_str(), shipped, error)) << error;
    // Per cell and texture: the triangles, in any layer order.
    using Key = std::tuple<int, int, int>;
    // Meshes are stored row by row, then by column, with the layer running fastest: with 4 columns
    // and 2 layers, row 1, column 2, layer 1 is mesh (1 * 4 + 2) * 2 + 1 = 13. The key holds the
    // layer's texture instead of its number, because an import may number the layers differently.
    const auto byCell = [](const LmfLevel& level, bool throughOutsideFormat) {
        std::map<Key, std::vector<TriangleBits>> cells;
        for (int row = 0; row < level.cellsZ; ++row) {
            for (int column = 0; column < level.cellsX; ++column) {
                for (int layer = 0; layer < level.layerCount; ++layer) {
                    const LmfMesh& mesh =
                        level.meshes[(static_cast<size_t>(row) * level.cellsX + column) * level.layerCount + layer];
                    // Empty meshes get no entry, so the entry counts compared below depend only on
                    // cells that hold triangles.
                    if (!mesh.indices.empty())
                        cells[{row, column, level.layerTexture[layer]}] = trianglesOf(mesh, throughOutsideFormat);
                }
            }
        }
        return cells;
    };
    for (const char* extension : OUTSIDE_FORMATS) {
        SCOPED_TRACE(extension);
        const fs::path out = scratch / (std::string("Act1") + extension);
        ASSERT_EQ(runExport({in, out.string()}), 0);
        if (std::string(extension) != ".obj")
            expectValidGltf(out);
        LmfLevel back;
        ASSERT_TRUE(importLevel(out.string(), {}, back, error)) << error;
        // Row and column keys name the same place in both levels only if the origin and the grid
        // size agree, so these are checked before the cells.
        EXPECT_EQ(back.originX, shipped.originX);
        EXPECT_EQ(back.originZ, shipped.originZ);
        EXPECT_EQ(back.cellsX, shipped.cellsX);
        EXPECT_EQ(back.cellsZ, shipped.cellsZ);
        const auto backCells = byCell(back, false);
        const auto shippedCells = byCell(shipped, true);
        // The loop below walks the shipped keys only; this count is what notices extra cells in
        // the imported level.
        EXPECT_EQ(backCells.size(), shippedCells.size());
        for (const auto& [key, triangles] : shippedCells) {
            const auto found = backCells.find(key);
            // Stands in for a cell the import lacks, so that the message lists all of its
            // triangles as missing.
            const std::vector<TriangleBits> none;
            EXPECT_TRUE(sameTriangles(found == backCells.end() ? none : found->second, triangles))
                << "row " << std::get<0>(key) << ", column " << std::get<1>(key) << ", texture " << std::get<2>(key);
            // One differing cell is enough to report; the break leaves this format and the next
            // one is still tried.
            if (found == backCells.end() || found->second != triangles)
                break;
        }
    }
}

// A closed, lopsided tetrahedron in an outside format's frame: its long
// point on +Z (the front), a shorter one on +X (the model's left), the top
// on +Y; counter-clockwise faces with flat outward normals.
struct Corner {
    float p[3];
};
// The three tips lie at different distances, 3, 2 and 1, each on its own axis, so swapped axes or
// a mirrored one change the extents that the import test checks.
const Corner TIP_FRONT{{0.0f, 0.0f, 3.0f}};
const Corner TIP_LEFT{{2.0f, 0.0f, 0.0f}};
const Corner TIP_TOP{{0.0f, 1.0f, 0.0f}};
// The origin is the low end of the shape on every axis. The fixed bounds in writeGltf and the zero
// starting extents in the import test rely on that.
const Corner BASE{{0.0f, 0.0f, 0.0f}};

// One face with a single unit normal shared by its three corners, which are listed
// counter-clockwise as seen from outside.
struct OutsideFace {
    Corner corners[3];
    float normal[3];
};

// Builds each face by leaving out one of the four corners, then uses the corner left out to tell
// which side is outside.
std::vector<OutsideFace> lopsidedShape()
{
    const Corner all[4] = {TIP_FRONT, TIP_LEFT, TIP_TOP, BASE};
    std::vector<OutsideFace> faces;
    for (int skip = 0; skip < 4; ++skip) {
        OutsideFace face;
        int k = 0;
        for (int i = 0; i < 4; ++i) {
            if (i != skip)
                face.corners[k++] = all[i];
        }
        // The skipped corner lies behind the face, so a vector from it to the face must agree in
        // direction with the outward normal. Leaving out BASE gives n = (3, 6, 2) and away = (0,
        // 0, 3), a product of 6, so the order stands.
        float e1[3], e2[3], n[3], away[3];
        for (int i = 0; i < 3; ++i) {
            e1[i] = face.corners[1].p[i] - face.corners[0].p[i];
            e2[i] = face.corners[2].p[i] - face.corners[0].p[i];
            away[i] = face.corners[0].p[i] - all[skip].p[i];
        }
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        // Leaving out TIP_FRONT gives n = (0, 0, 2) and a product of -6, so the face is turned.
        // The corners and the normal must change together, or the winding and the stored normal
        // would disagree.
        if (n[0] * away[0] + n[1] * away[1] + n[2] * away[2] < 0.0f) {
            std::swap(face.corners[1], face.corners[2]);
            for (float& value : n)
                value = -value;
        }
        // Never zero, since no three of the corners lie on one line. For the face without BASE it
        // is 7.
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int i = 0; i < 3; ++i)
            face.normal[i] = n[i] / length;
        faces.push_back(face);
    }
    return faces;
}

// Writes three corners and one normal per face, sharing nothing between faces, so that the indices
// follow from the face number alone.
void writeObj(const fs::path& path, const std::vector<OutsideFace>& faces)
{
    std::ofstream obj(path);
    obj << "# a lopsided tetrahedron\n";
    for (const OutsideFace& face : faces) {
        for (const Corner& c : face.corners)
            obj << "v " << c.p[0] << " " << c.p[1] << " " << c.p[2] << "\n";
        obj << "vn " << face.normal[0] << " " << face.normal[1] << " " << face.normal[2] << "\n";
    }
    // OBJ counts from 1, and positions and normals are counted separately: the second face becomes
    // "f 4//2 5//2 6//2". The empty middle field means no texture coordinate.
    for (size_t f = 0; f < faces.size(); ++f)
        obj << "f " << f * 3 + 1 << "//" << f + 1 << " " << f * 3 + 2 << "//" << f + 1 << " " << f * 3 + 3 << "//"
            << f + 1 << "\n";
}

// Turns each three bytes into four characters and pads a short last group with '=', so the single
// byte 0x4D becomes "TQ==". Empty input gives empty text.
std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero here; the padding tests below keep them from showing up
        // as letters.
        const uint32_t chunk = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += ALPHABET[(chunk >> 18) & 63];
        text += ALPHABET[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? ALPHABET[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? ALPHABET[chunk & 63] : '=';
    }
    return text;
}

// Non-indexed triangles: positions then normals in one embedded buffer.
void writeGltf(const fs::path& path, const std::vector<OutsideFace>& faces)
{
    std::vector<float> values;
    for (const OutsideFace& face : faces) {
        for (const Corner& c : face.corners)
            values.insert(values.end(), c.p, c.p + 3);
    }
    // glTF wants as many normals as positions, so the face's normal is repeated for each of its
    // corners.
    for (const OutsideFace& face : faces) {
        for (int k = 0; k < 3; ++k)
            values.insert(values.end(), face.normal, face.normal + 3);
    }
    // The floats are copied as they lie in memory, which fits glTF's little-endian buffers only on
    // a little-endian machine.
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    // Positions and normals take the same space, so the normals start exactly halfway: for four
    // faces, 144 of 288 bytes.
    const size_t half = bytes.size() / 2;
    const size_t count = faces.size() * 3;
    // The min and max of the positions are fixed text that matches the tetrahedron's corners.
    // Changing a corner means changing them too, because the validator compares them with the
    // data.
    std::ofstream gltf(path);
    gltf << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1}}]}],)"
         << R"("buffers":[{"byteLength":)" << bytes.size() << R"(,"uri":"data:application/octet-stream;base64,)"
         << base64(bytes) << R"("}],)"
         << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << half << R"(},)"
         << R"({"buffer":0,"byteOffset":)" << half << R"(,"byteLength":)" << half << R"(}],)"
         << R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" << count
         << R"(,"type":"VEC3","min":[0,0,0],"max":[2,1,3]},)"
         << R"({"bufferView":1,"componentType":5126,"count":)" << count << R"(,"type":"VEC3"}]})";
}

TEST(ToolImport, AnOutsideModelKeepsUpFrontAndSidesAndEveryFaceStaysVisible)
{
    const fs::path scratch = toolScratch();
    writeObj(scratch / "shape.obj", lopsidedShape());
    writeGltf(scratch / "shape.gltf", lopsidedShape());
    // Checks the handwritten file first, so that a failure further down points at the import and
    // not at its input.
    expectValidGltf(scratch / "shape.gltf");
    for (const char* name : {"shape.obj", "shape.gltf"}) {
        SCOPED_TRACE(name);
        TmfModel model;
        std::string error;
        ASSERT_TRUE(importModel((scratch / name).string(), model, error)) << error;
        // Four faces of three corners; none may be dropped or added.
        ASSERT_EQ(model.indices.size(), 12u);
        // The game's models face -Z with their left hand at +X; y stays up.
        float lowZ = 0, highX = 0, highY = 0, highZ = 0;
        for (const ModelVertex& v : model.vertices) {
            lowZ = std::fmin(lowZ, v.position[2]);
            highZ = std::fmax(highZ, v.position[2]);
            highX = std::fmax(highX, v.position[0]);
            highY = std::fmax(highY, v.position[1]);
        }
        // The front tip moves from z 3 to -3 while the left tip stays at x 2, so z is mirrored. A
        // half turn about y would also give -3, but would leave highX at 0.
        EXPECT_EQ(lowZ, -3.0f);
        EXPECT_EQ(highZ, 0.0f);
        EXPECT_EQ(highX, 2.0f);
        EXPECT_EQ(highY, 1.0f);
        // Visible: (b - a) x (c - a) along the outward normal of every face.
        for (size_t t = 0; t < model.indices.size(); t += 3) {
            const ModelVertex& a = model.vertices[model.indices[t]];
            const ModelVertex& b = model.vertices[model.indices[t + 1]];
            const ModelVertex& c = model.vertices[model.indices[t + 2]];
            float e1[3], e2[3];
            for (int k = 0; k < 3; ++k) {
                e1[k] = b.position[k] - a.position[k];
                e2[k] = c.position[k] - a.position[k];
            }
            const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
            // Mirroring z alone reverses each face's winding, so this holds only if the import
            // also reorders the corners. The first corner's normal serves for the whole triangle
            // because the shape is flat shaded.
            EXPECT_GT(cross[0] * a.normal[0] + cross[1] * a.normal[1] + cross[2] * a.normal[2], 0.0f)
                << "triangle " << t / 3;
        }
    }
}

// The imported shape drawn by model_preview as the game culls, from six
// sides: the shape is drawn and no back face shows (magenta). The picture is
// kept in the test output folder to look at: the front view (the game's -Z
// side, where models face) looks at the long point.
TEST(ToolImport, TheImportedModelDrawsTheRightWayRound)
{
    const fs::path scratch = toolScratch();
    writeGltf(scratch / "shape.gltf", lopsidedShape());
    // Goes through the built tool's command line, where the test above calls importModel directly.
    const CommandResult imported =
        runCommand(shellQuoted(toolPath()) + " import-model " + shellQuoted(scratch / "shape.gltf") + " " +
                   shellQuoted(scratch / "shape.tmf"));
    ASSERT_EQ(imported.status, 0) << imported.output;
    const fs::path picture = fs::path(ZEPHYRO_TEST_OUTPUT_DIR) / "tool-imported-shape.png";
    const CommandResult drawn =
        runCommand(shellQuoted(fs::path(ZEPHYRO_BINARY_DIR) / "tools/model_preview") + " " + shellQuoted(picture) + " " +
                   shellQuoted(scratch / "shape.tmf") + " - --views front,right,back,left,top,bottom");
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(readFileBytes(picture.string(), bytes, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(decodeRgbaImage(bytes.data(), bytes.size(), image));
    size_t magenta = 0;
    size_t lit = 0;
    // Four bytes per pixel, the alpha ignored. A pixel cannot count as both, since magenta needs
    // green below 60 and lit needs it above 60.
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        magenta += p[0] > 200 && p[1] < 60 && p[2] > 200 ? 1 : 0;
        lit += p[0] > 60 && p[1] > 60 && p[2] > 60 ? 1 : 0;
    }
    // A few pixels along silhouettes, where a back face meets a front face
    // at the same depth, are the preview's; a model turned inside out shows
    // as many back faces as front ones.
    EXPECT_GT(lit, 1000u) << "nothing drawn in " << picture;
    // Allows magenta up to just under 2 percent of the lit pixels: with 1001 lit, 20 pass and 21
    // fail. Multiplying avoids the rounding of an integer division.
    EXPECT_LT(magenta * 50, lit) << "back faces show in " << picture;
}

} // namespace
