/*
 * Builds levels from memory and from files and checks what ends up in two globals: level, with a
 * mesh for each layer of each cell, and collisionGrid, with one collision model a cell. Tests
 * either hand an LmfLevel to buildLevel or write bytes to a file and pass its path to loadLevel,
 * which reports faults through the app's data error. Rays show what a collision model holds:
 * rayCollision searches, and the calls for the point or the triangle tell of that last search, so
 * they have to follow it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "assets/lmf.h"
#include "game/level.h"
#include "modding/data_file.h"
#include "tests/level_fixture.h"

namespace {

// The level and the data error are globals that outlive a test, so a test without these resets
// could start with what the one before it left.
class LevelLoader : public ::testing::Test {
protected:
    void SetUp() override { resetAppState(); }
    void TearDown() override
    {
        resetLevel();
        resetAppState();
    }
};

// Creates the folder when needed and replaces a file of the same name, as happens to Good.lmf once
// for each malformed case. The stream is a temporary, closed at the end of its statement, so the
// file is complete before its path is returned.
std::string writeTestFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(ZEPHYRO_TEST_OUTPUT_DIR);
    const std::string path = std::string(ZEPHYRO_TEST_OUTPUT_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Whether a ray from far above straight down through (x, z) meets the model.
bool hitsStraightDown(CollisionModel3D& model, float x, float z)
{
    const float origin[3] = {x, 1000.0f, z};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    return model.rayCollision(origin, down, true, 0.0f, 2000.0f);
}

} // namespace

// The shades fit 0.625 + 0.375 * normalY, and each colour channel is the shade times 255 with the
// fraction dropped. For normalY 0.5 that is 0.8125, then 207, which is 0xCF. The expected shades
// are exact in binary, so they can be compared without a tolerance.
TEST_F(LevelLoader, ConvertsVerticesToGreyShades)
{
    struct Case {
        float normalY;
        float shade;
        uint32_t color;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0xFFFFFFFFu},   // facing up: white
        {0.5f, 0.8125f, 0xFFCFCFCFu}, // 207.19 truncates to 207
        {0.0f, 0.625f, 0xFF9F9F9Fu},  // 159.375
        {-1.0f, 0.25f, 0xFF3F3F3Fu},  // facing down: 63.75
        // Outside the range a normal can have: the low 8 bits of -127.
        {-3.0f, -0.5f, 0xFF818181u},
    };
    LmfLevel file = emptyLevel(1, 1, 1);
    LmfMesh& mesh = levelRecord(file, 0, 0, 0);
    for (const Case& test : cases)
        mesh.vertices.push_back(levelVertex(static_cast<float>(mesh.vertices.size()), 2.0f, 3.0f, test.normalY));
    // A normal far out of range must not reach an undefined conversion.
    mesh.vertices.push_back(levelVertex(12.0f, 8.0f, 15.0f, 1e30f));
    mesh.indices = {0, 1, 2};
    buildLevel(file);

    const LevelMesh& built = level.mesh(0, 0, 0);
    ASSERT_EQ(built.vertexCount, std::size(cases) + 1);
    ASSERT_EQ(built.shades.size(), std::size(cases) + 1);
    EXPECT_EQ(vertexColor(built.vertices.back()), 0xFF000000u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const ModelVertex& vertex = built.vertices[i];
        EXPECT_EQ(built.shades[i], cases[i].shade);
        EXPECT_EQ(vertexColor(vertex), cases[i].color);
        // levelVertex gave these 0.25 and -0.5, so the zeros come from the build. Position and
        // texture coordinates have to come through bit for bit, which memcmp checks.
        EXPECT_EQ(vertex.normal[0], 0.0f);
        EXPECT_EQ(vertex.normal[2], 0.0f);
        EXPECT_EQ(std::memcmp(vertex.position, mesh.vertices[i].position, sizeof vertex.position), 0);
        EXPECT_EQ(std::memcmp(vertex.texCoord, mesh.vertices[i].texCoord, sizeof vertex.texCoord), 0);
    }
    // The sphere the scene culls with holds every vertex, used by a triangle
    // or not: the last vertex stretches the box to 0..12, 2..8, 3..15, whose
    // half diagonal is sqrt(6^2 + 3^2 + 6^2) = 9.
    EXPECT_EQ(built.centre.x, 6.0f);
    EXPECT_EQ(built.centre.y, 5.0f);
    EXPECT_EQ(built.centre.z, 9.0f);
    EXPECT_EQ(built.radius, 9.0f);
}

TEST_F(LevelLoader, LoadsTheGeneratedLevel)
{
    ASSERT_TRUE(loadLevel(generatedLevelPath().c_str()));
    EXPECT_FALSE(hasDataError());
    // Reads the same file a second time without loadLevel; this copy is what the built level is
    // held against.
    std::vector<uint8_t> bytes;
    std::string error;
    LmfLevel file;
    ASSERT_TRUE(readDataFile(generatedLevelPath().c_str(), bytes, error));
    ASSERT_TRUE(readLmf(bytes.data(), bytes.size(), "Act1.lmf", file, error));

    EXPECT_EQ(level.layerCount, file.layerCount);
    EXPECT_EQ(std::memcmp(level.layerTexture, file.layerTexture, file.layerCount), 0);
    EXPECT_EQ(level.cellsX, file.cellsX);
    EXPECT_EQ(level.cellsZ, file.cellsZ);
    EXPECT_EQ(level.originX, file.originX);
    EXPECT_EQ(level.originZ, file.originZ);
    ASSERT_EQ(level.meshes.size(), static_cast<size_t>(file.layerCount) * file.cellsX * file.cellsZ);
    ASSERT_EQ(collisionGrid.models.size(), static_cast<size_t>(file.cellsX) * file.cellsZ);

    // Every mesh as the file has it, grey and opaque; every triangle in its
    // cell's model, found again by a short ray through its middle, with its
    // corners in file order.
    int triangles = 0;
    int notFound = 0;
    for (int row = 0; row < file.cellsZ; ++row) {
        for (int column = 0; column < file.cellsX; ++column) {
            CollisionModel3D& model = collisionGrid.cell(row, column);
            for (int layer = 0; layer < file.layerCount; ++layer) {
                const LmfMesh& stored = levelRecord(file, row, column, layer);
                const LevelMesh& mesh = level.mesh(layer, row, column);
                // These checks stop the test on a mismatch, since the loops below index the built
                // mesh with the stored sizes.
                ASSERT_EQ(mesh.vertexCount, stored.vertices.size());
                ASSERT_EQ(mesh.indexCount, stored.indices.size());
                ASSERT_EQ(mesh.indices, stored.indices);
                for (size_t i = 0; i < stored.vertices.size(); ++i) {
                    const ModelVertex& vertex = mesh.vertices[i];
                    const uint32_t color = vertexColor(vertex);
                    EXPECT_EQ(std::memcmp(vertex.position, stored.vertices[i].position, sizeof vertex.position), 0);
                    EXPECT_EQ(color >> 24, 0xFFu);
                    EXPECT_EQ(color & 0xFFu, (color >> 8) & 0xFFu);
                    EXPECT_EQ(color & 0xFFu, (color >> 16) & 0xFFu);
                    EXPECT_GE(mesh.shades[i], 0.25f);
                    EXPECT_LE(mesh.shades[i], 1.0f);
                }
                for (size_t k = 0; k < stored.indices.size(); k += 3) {
                    float corners[9];
                    for (int corner = 0; corner < 3; ++corner)
                        std::memcpy(&corners[corner * 3], stored.vertices[stored.indices[k + corner]].position,
                                    3 * sizeof(float));
                    double normal[3];
                    // Two edges from the first corner, taken in double so that small triangles
                    // lose little precision. Their cross product is the normal, on the side from
                    // which the corners run counterclockwise.
                    const double e[3] = {corners[3] - static_cast<double>(corners[0]), corners[4] - static_cast<double>(corners[1]),
                                         corners[5] - static_cast<double>(corners[2])};
                    const double f[3] = {corners[6] - static_cast<double>(corners[0]), corners[7] - static_cast<double>(corners[1]),
                                         corners[8] - static_cast<double>(corners[2])};
                    normal[0] = e[1] * f[2] - e[2] * f[1];
                    normal[1] = e[2] * f[0] - e[0] * f[2];
                    normal[2] = e[0] * f[1] - e[1] * f[0];
                    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
                    // Corners on one line give no normal to divide by; such a triangle is neither
                    // probed nor counted.
                    if (length == 0.0)
                        continue;
                    float origin[3];
                    float direction[3];
                    for (int axis = 0; axis < 3; ++axis) {
                        const double middle = (corners[axis] + static_cast<double>(corners[3 + axis]) + corners[6 + axis]) / 3.0;
                        // The ray starts 0.01 in front of the triangle's middle and runs back
                        // against the normal. With a reach of 0.02 it ends 0.01 behind the face,
                        // too short to meet much else in the cell.
                        origin[axis] = static_cast<float>(middle + normal[axis] / length * 0.01);
                        direction[axis] = static_cast<float>(-normal[axis] / length);
                    }
                    ++triangles;
                    float found[9];
                    // The order matters: getCollidingTriangles tells of the ray just cast, and is
                    // skipped when that ray met nothing. The nine floats must match bit for bit,
                    // so the right triangle with its corners turned, b c a for a b c, counts as
                    // not found.
                    if (!model.rayCollision(origin, direction, true, 0.0f, 0.02f) ||
                        !model.getCollidingTriangles(found, nullptr, true) ||
                        std::memcmp(found, corners, sizeof found) != 0)
                        ++notFound;
                }
            }
        }
    }
    // Without this, a level with no triangles would pass, as nothing could be missing.
    EXPECT_GT(triangles, 1000);
    EXPECT_EQ(notFound, 0);
}

TEST_F(LevelLoader, ReadsHandMadeLevels)
{
    // Header and empty records only: 14 + 2 bytes, then 3 x 2 cells of 2
    // layers at 4 bytes each.
    const std::vector<uint8_t> empty = writeLmf(emptyLevel(3, 2, 2, -75.0f, 25.0f));
    ASSERT_EQ(empty.size(), 14u + 2u + 3u * 2u * 2u * 4u);
    ASSERT_TRUE(loadLevel(writeTestFile("EmptyCells.lmf", empty).c_str()));
    EXPECT_EQ(level.layerCount, 2);
    EXPECT_EQ(level.cellsX, 3);
    EXPECT_EQ(level.cellsZ, 2);
    EXPECT_EQ(level.originX, -75.0f);
    EXPECT_EQ(level.originZ, 25.0f);
    ASSERT_EQ(level.meshes.size(), 12u);
    for (const LevelMesh& mesh : level.meshes)
        EXPECT_EQ(mesh.vertexCount + mesh.indexCount, 0);
    ASSERT_EQ(collisionGrid.models.size(), 6u);
    // Each ray goes through a cell's middle. Cells are 50 wide and the origin is (-75, 25), so row
    // 1, column 2 is probed at x = 50, z = 100.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FALSE(hitsStraightDown(collisionGrid.cell(row, column), -50.0f + column * 50.0f, 50.0f + row * 50.0f));

    // No layers: the header alone; every cell's model is empty.
    const std::vector<uint8_t> noLayers = writeLmf(emptyLevel(4, 3, 0));
    ASSERT_EQ(noLayers.size(), 14u);
    // Loaded over the level before with no reset between, so the empty mesh list also shows that
    // the 12 old meshes are gone.
    ASSERT_TRUE(loadLevel(writeTestFile("NoLayers.lmf", noLayers).c_str()));
    EXPECT_EQ(level.layerCount, 0);
    EXPECT_TRUE(level.meshes.empty());
    ASSERT_EQ(collisionGrid.models.size(), 12u);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_FALSE(hitsStraightDown(collisionGrid.cell(row, column), 25.0f + column * 50.0f, 25.0f + row * 50.0f));

    // One cell with floors on layers 0 and 2 (layer 1 empty) beside an empty
    // cell: both layers answer from the one model, the empty cell never.
    LmfLevel layered = emptyLevel(2, 1, 3);
    // The two floors share only the line x = 25, so the ray at x = 10 can meet just layer 0 and
    // the one at x = 40 just layer 2.
    addFloor(levelRecord(layered, 0, 0, 0), 0.0f, 0.0f, 25.0f, 50.0f, 0.0f);
    addFloor(levelRecord(layered, 0, 0, 2), 25.0f, 0.0f, 50.0f, 50.0f, 4.0f);
    ASSERT_TRUE(loadLevel(writeTestFile("Layered.lmf", writeLmf(layered)).c_str()));
    CollisionModel3D& cell = collisionGrid.cell(0, 0);
    float point[3];
    ASSERT_TRUE(hitsStraightDown(cell, 10.0f, 10.0f));
    cell.getCollisionPoint(point, true);
    EXPECT_EQ(point[1], 0.0f);
    ASSERT_TRUE(hitsStraightDown(cell, 40.0f, 10.0f));
    cell.getCollisionPoint(point, true);
    EXPECT_EQ(point[1], 4.0f);
    EXPECT_EQ(level.mesh(1, 0, 0).indexCount, 0);
    EXPECT_FALSE(hitsStraightDown(collisionGrid.cell(0, 1), 75.0f, 10.0f));
}

TEST_F(LevelLoader, MalformedLevelsReportTheFileAndTheFault)
{
    LmfLevel good = emptyLevel(2, 2, 1);
    // The floor is two triangles with three fresh vertices each: 6 vertices and the indices 0 to
    // 5. It sits in the last record of the file, so bytes cut from the end are missing from this
    // mesh.
    addFloor(levelRecord(good, 1, 1, 0), 50.0f, 50.0f, 100.0f, 100.0f, 0.0f);
    const std::vector<uint8_t> goodBytes = writeLmf(good);

    std::vector<uint8_t> tooManyLayers = writeLmf(emptyLevel(1, 1, 10));
    // Makes 11 layers out of ten with no other fault: the count in byte 0, one more texture byte
    // after the 14-byte header, and a 4-byte empty record for the new layer. The file grows from
    // 64 to 69 bytes, and its size still fits its header.
    tooManyLayers[0] = 11;
    tooManyLayers.insert(tooManyLayers.begin() + 14, 0);
    tooManyLayers.insert(tooManyLayers.end(), {0, 0, 0, 0});

    LmfLevel pastVertices = good;
    levelRecord(pastVertices, 1, 1, 0).indices[4] = 6;
    LmfLevel partial = good;
    levelRecord(partial, 1, 1, 0).indices.resize(5);

    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* fault; // a piece of the message
    };
    // ShortHeader keeps 9 of the 14 header bytes. MissingRecords keeps the header, one texture
    // byte and 5 bytes more, where four records need at least 16.
    const Case cases[] = {
        {"ShortHeader.lmf", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 9), "shorter than the level header"},
        {"TooManyLayers.lmf", tooManyLayers, "11 texture layers"},
        {"Truncated.lmf", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 3), "past the end"},
        {"MissingRecords.lmf", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 20), "remain"},
        {"PastVertices.lmf", writeLmf(pastVertices), "vertex 6, past the mesh's 6 vertices"},
        {"Partial.lmf", writeLmf(partial), "index count 5 is not a multiple of 3"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        // A good level first, so that a failed load is seen to clear it.
        ASSERT_TRUE(loadLevel(writeTestFile("Good.lmf", goodBytes).c_str()));
        ASSERT_EQ(collisionGrid.models.size(), 4u);
        resetAppState();

        const std::string path = writeTestFile(test.file, test.bytes);
        EXPECT_FALSE(loadLevel(path.c_str()));
        EXPECT_TRUE(hasDataError());
        EXPECT_NE(dataErrorMessage().find(path), std::string::npos) << dataErrorMessage();
        EXPECT_NE(dataErrorMessage().find(test.fault), std::string::npos) << dataErrorMessage();
        // A failed load leaves neither the old level nor a part of the new one.
        EXPECT_EQ(level.cellsX, 0);
        EXPECT_TRUE(level.meshes.empty());
        EXPECT_TRUE(collisionGrid.models.empty());
        resetAppState();
    }

    const std::string missing = std::string(ZEPHYRO_TEST_OUTPUT_DIR) + "/NoSuchLevel.lmf";
    // The last case has reset the error, so this message comes from the missing file.
    EXPECT_FALSE(loadLevel(missing.c_str()));
    EXPECT_NE(dataErrorMessage().find(missing), std::string::npos) << dataErrorMessage();
}
