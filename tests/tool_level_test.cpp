// zephyro-tool import-level: a level made in an outside format plays under the
// game's own physics, and its triangles are cut at the cell lines.
#include <cmath>
#include <fstream>

#include "game/level.h"
#include "play_fixture.h"
#include "tool_fixture.h"
#include "toolkit.h"

namespace fs = std::filesystem;

namespace {

// Quads in the game's frame (x, y, z; y up), corners wound so that
// (b - a) x (c - a) points out of the visible side.
struct Quad {
    float corners[4][3];
    const char* material;
};

// A floor at 0 from z -100 to 400; a ramp rising from z 100 to a platform at
// 15 over z 160 to 200, whose far edge is a ledge with a drop back to the
// floor. The floor and the ramp are of different materials.
std::vector<Quad> testLevelQuads()
{
    return {
        {{{-60, 0, -100}, {-60, 0, 400}, {60, 0, 400}, {60, 0, -100}}, "Floor"},
        {{{-20, 0, 100}, {-20, 15, 160}, {20, 15, 160}, {20, 0, 100}}, "Ramp"},
        {{{-20, 15, 160}, {-20, 15, 200}, {20, 15, 200}, {20, 15, 160}}, "Ramp"},
        {{{-20, 0, 200}, {-20, 15, 200}, {-20, 15, 160}, {-20, 0, 160}}, "Ramp"},
        {{{20, 0, 160}, {20, 15, 160}, {20, 15, 200}, {20, 0, 200}}, "Ramp"},
        {{{-20, 0, 200}, {20, 0, 200}, {20, 15, 200}, {-20, 15, 200}}, "Ramp"},
    };
}

// The quads as an OBJ file: an outside format's frame has z mirrored and
// counter-clockwise faces, so the corners are listed in reverse.
void writeLevelObj(const fs::path& folder)
{
    std::ofstream mtl(folder / "level.mtl");
    mtl << "newmtl Floor\nmap_Kd textures/Lev02.png\nnewmtl Ramp\nmap_Kd textures/LEV05.PNG\n";
    std::ofstream obj(folder / "level.obj");
    obj << "mtllib level.mtl\n";
    int vertex = 1;
    for (const Quad& quad : testLevelQuads()) {
        obj << "usemtl " << quad.material << "\n";
        for (int k = 3; k >= 0; --k)
            obj << "v " << quad.corners[k][0] << " " << quad.corners[k][1] << " " << -quad.corners[k][2] << "\n";
        obj << "f " << vertex << " " << vertex + 1 << " " << vertex + 2 << " " << vertex + 3 << "\n";
        vertex += 4;
    }
}

LmfLevel importTestLevel()
{
    const fs::path scratch = toolScratch();
    writeLevelObj(scratch);
    LmfLevel level;
    std::string error;
    EXPECT_TRUE(importLevel((scratch / "level.obj").string(), {}, level, error)) << error;
    return level;
}

TEST(ToolImportLevel, MaterialsBecomeLayersAndEveryTriangleLiesInItsCell)
{
    const LmfLevel level = importTestLevel();
    ASSERT_EQ(level.layerCount, 2);
    EXPECT_EQ(level.layerTexture[0], 1); // Lev02.png
    EXPECT_EQ(level.layerTexture[1], 4); // LEV05.PNG
    EXPECT_EQ(level.originX, -100.0f);
    EXPECT_EQ(level.originZ, -100.0f);
    EXPECT_EQ(level.cellsX, 4);
    EXPECT_EQ(level.cellsZ, 10);
    double floorArea = 0.0;
    for (int row = 0; row < level.cellsZ; ++row) {
        for (int column = 0; column < level.cellsX; ++column) {
            for (int layer = 0; layer < level.layerCount; ++layer) {
                const LmfMesh& mesh =
                    level.meshes[(static_cast<size_t>(row) * level.cellsX + column) * level.layerCount + layer];
                for (size_t t = 0; t < mesh.indices.size(); t += 3) {
                    const ModelVertex* c[3];
                    for (size_t k = 0; k < 3; ++k) {
                        c[k] = &mesh.vertices[mesh.indices[t + k]];
                        EXPECT_GE(c[k]->position[0], level.originX + 50.0f * column);
                        EXPECT_LE(c[k]->position[0], level.originX + 50.0f * (column + 1));
                        EXPECT_GE(c[k]->position[2], level.originZ + 50.0f * row);
                        EXPECT_LE(c[k]->position[2], level.originZ + 50.0f * (row + 1));
                    }
                    const double e1x = c[1]->position[0] - c[0]->position[0];
                    const double e1z = c[1]->position[2] - c[0]->position[2];
                    const double e2x = c[2]->position[0] - c[0]->position[0];
                    const double e2z = c[2]->position[2] - c[0]->position[2];
                    // Seen from above, the game's winding: y of the cross product up.
                    const double up = e1z * e2x - e1x * e2z;
                    if (layer == 0) {
                        EXPECT_GT(up, 0.0);
                        floorArea += up / 2.0;
                    }
                }
            }
        }
    }
    // Cut into pieces, the floor still covers 120 x 500 exactly once.
    EXPECT_NEAR(floorArea, 120.0 * 500.0, 1e-3);
}

// The level textures a material's image may name run from Lev01.png to
// Lev10.png (texture numbers 0 to 9 in the file); Lev00.png and Lev11.png
// name none, so those materials take their place among the materials.
TEST(ToolImportLevel, ImageNamesLev01ToLev10PickTheirTexture)
{
    struct Material {
        const char* image;
        int texture; // the layer's texture number in the .lmf
    };
    const Material materials[] = {
        {"Lev01.png", 0}, {"Lev10.png", 9}, {"lev00.png", 2}, {"Lev11.png", 3}, {"LEV07.PNG", 6},
    };
    const fs::path scratch = toolScratch();
    std::ofstream mtl(scratch / "textures.mtl");
    std::ofstream obj(scratch / "textures.obj");
    obj << "mtllib textures.mtl\n";
    int vertex = 1;
    for (size_t m = 0; m < std::size(materials); ++m) {
        mtl << "newmtl M" << m << "\nmap_Kd " << materials[m].image << "\n";
        // One triangle per material, side by side along x.
        const float x = 10.0f * static_cast<float>(m);
        obj << "usemtl M" << m << "\n"
            << "v " << x << " 0 0\nv " << x + 5 << " 0 0\nv " << x << " 0 -5\n"
            << "f " << vertex << " " << vertex + 1 << " " << vertex + 2 << "\n";
        vertex += 3;
    }
    mtl.close();
    obj.close();
    LmfLevel level;
    std::string error;
    ASSERT_TRUE(importLevel((scratch / "textures.obj").string(), {}, level, error)) << error;
    ASSERT_EQ(level.layerCount, std::size(materials));
    for (size_t m = 0; m < std::size(materials); ++m)
        EXPECT_EQ(level.layerTexture[m], materials[m].texture) << materials[m].image;
}

class ToolLevelPlay : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        buildLevel(importTestLevel());
    }
    void TearDown() override
    {
        resetLevel();
        PlayTest::TearDown();
    }
};

TEST_F(ToolLevelPlay, ThePlayerStandsOnTheFloorRunsUpTheRampAndDropsOffTheLedge)
{
    player.x = 0.0f;
    player.y = 0.0f;
    player.z = -80.0f;
    camera.y = 10.0f;
    camera.z = -112.0f;
    runGameFrame();
    ASSERT_EQ(player.airborne, 0);
    ASSERT_EQ(player.y, 0.0f);

    hold(KEY_UP);
    bool onRamp = false;
    bool onPlatform = false;
    bool fellOffLedge = false;
    bool landed = false;
    for (int frame = 0; frame < 600 && !landed; ++frame) {
        runGameFrame();
        if (player.airborne == 0 && player.y > 1.0f && player.y < 14.0f && player.z > 100.0f && player.z < 160.0f)
            onRamp = true;
        if (player.airborne == 0 && player.y == 15.0f && player.z > 160.0f && player.z < 200.0f)
            onPlatform = true;
        if (onPlatform && player.airborne == 1 && player.z > 200.0f)
            fellOffLedge = true;
        if (fellOffLedge && player.airborne == 0)
            landed = true;
    }
    EXPECT_TRUE(onRamp);
    EXPECT_TRUE(onPlatform);
    EXPECT_TRUE(fellOffLedge);
    ASSERT_TRUE(landed);
    EXPECT_EQ(player.y, 0.0f);
    EXPECT_GT(player.z, 200.0f);
}

} // namespace
