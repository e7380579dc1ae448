/*
 * Writes small model files into a temporary data folder, loads them through loadModel or
 * loadAssets and checks arrays, counts, radius, error state and drawn pixels. Models, textures,
 * animation and application state are shared globals, so the fixtures reset them around a test.
 * ModelTest covers plain loading, while ModelGlTest adds a graphics context for drawing and for
 * the full asset load. Bad input is made by damaging the bytes of one good file, so a case differs
 * from a loadable model by a single defect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "assets/tmf.h"
#include "game/animation.h"
#include "game/model.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/texture.h"
#include "tests/gl_context.h"
#include "tests/temp_data_dir.h"

namespace {
// The indices cycle through 0, 1, 2, so any count gives valid ones: triangleFile(4) yields 0, 1,
// 2, 0, one triangle and a lone index. The vertices are (0, 0, 5), (1, 0, 5) and (2, 0, 5).
TmfModel triangleFile(uint16_t indexCount)
{
    TmfModel model;
    model.vertices.resize(3);
    for (int i = 0; i < 3; ++i) {
        model.vertices[i].position[0] = static_cast<float>(i);
        model.vertices[i].position[2] = 5.0f;
        model.vertices[i].normal[1] = 1.0f;
        model.vertices[i].texCoord[0] = 0.5f;
    }
    for (uint16_t i = 0; i < indexCount; ++i)
        model.indices.push_back(i % 3);
    return model;
}

// Takes the bytes by value, so the caller's good file stays whole and can be cut again for the
// next case.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Stricter than zero counts: a file with no vertices loads with spare entries in its arrays and is
// not empty in this sense. Only a model without any array entries passes, as after a failed load.
bool isEmpty(const Model& model)
{
    return model.vertices.empty() && model.indices.empty() && model.vertexCount == 0 && model.indexCount == 0;
}

// Every index of a loaded model addresses one of its vertices, and the spare
// entries are there.
void expectSound(const Model& model, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_GT(model.vertexCount, 0);
    EXPECT_GT(model.indexCount, 0);
    EXPECT_EQ(model.indexCount % 3, 0);
    // The sizes are asserted, not just expected, because the loop below reads the index array up
    // to indexCount.
    ASSERT_EQ(model.vertices.size(), model.vertexCount + 1u);
    ASSERT_EQ(model.indices.size(), model.indexCount + 2u);
    for (uint16_t i = 0; i < model.indexCount; ++i)
        ASSERT_LT(model.indices[i], model.vertexCount) << "index " << i;
}

class ModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        resetModels();
    }
    void TearDown() override
    {
        resetModels();
        resetAppState();
    }
};

// The base class comes first in SetUp because initGraphics needs its context, and last in TearDown
// so that the resets still run with that context.
class ModelGlTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetAppState();
        resetModels();
        resetAnimation();
        ASSERT_TRUE(initGraphics());
    }
    void TearDown() override
    {
        resetAnimation();
        resetModels();
        resetAppState();
        GlTest::TearDown();
    }
};
}

TEST_F(ModelTest, AModelKeepsItsSpareEntriesAndPartialTriangles)
{
    TempDataDir data;
    data.write("Data/Test/Part.tmf", writeTmf(triangleFile(4)));
    // Two 16-bit zeros: no vertices and no indices, which is a complete file and not a damaged
    // one.
    data.write("Data/Test/Empty.tmf", {0, 0, 0, 0});

    Model model;
    ASSERT_TRUE(loadModel(model, "Data/Test/Part.tmf"));
    EXPECT_EQ(model.vertexCount, 3);
    EXPECT_EQ(model.indexCount, 4);
    // One spare vertex after the 3 loaded, and two spare indices after the 4 loaded.
    ASSERT_EQ(model.vertices.size(), 4u);
    ASSERT_EQ(model.indices.size(), 6u);
    EXPECT_EQ(model.vertices[2].position[0], 2.0f);
    EXPECT_EQ(model.vertices[3].position[0], 0.0f);
    // Index 3 is the file's own fourth index, 3 % 3 = 0; the two after it are the zeroed spares.
    EXPECT_EQ(model.indices[3], 0);
    EXPECT_EQ(model.indices[4], 0);
    EXPECT_EQ(model.indices[5], 0);
    // The scene culls with the distance to the farthest vertex, (2, 0, 5);
    // rewritten and restamped, the model is measured again.
    EXPECT_EQ(model.radius, std::sqrt(29.0f));
    for (uint16_t i = 0; i < model.vertexCount; ++i)
        model.vertices[i].position[2] *= 2.0f;
    // Writing to the arrays does not update the radius by itself. With z doubled to 10 the
    // farthest vertex is (2, 0, 10), and 4 + 100 = 104.
    restampModel(model);
    EXPECT_EQ(model.radius, std::sqrt(104.0f));

    // Loading into the used model shows that its former counts, array sizes and radius do not
    // linger.
    ASSERT_TRUE(loadModel(model, "Data/Test/Empty.tmf"));
    EXPECT_EQ(model.vertexCount, 0);
    EXPECT_EQ(model.indexCount, 0);
    EXPECT_EQ(model.vertices.size(), 1u);
    EXPECT_EQ(model.indices.size(), 2u);
    EXPECT_EQ(model.radius, 0.0f);
    EXPECT_FALSE(hasDataError());
}

TEST_F(ModelTest, ABadModelIsReportedAndLeftEmpty)
{
    TempDataDir data;
    const std::vector<uint8_t> good = writeTmf(triangleFile(3));
    std::vector<uint8_t> pastTheEnd = good;
    // Indices are stored low byte first, so the second byte from the end is the low half of the
    // last index, raised here from 2 to 3. The spare vertex occupies slot 3 in memory, yet an
    // index naming it must still be refused.
    pastTheEnd[pastTheEnd.size() - 2] = 3; // the last index names vertex 3 of 3
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A file is a 2-byte vertex count, 32 bytes per vertex, a 2-byte index count and 2 bytes per
    // index, here 2 + 96 + 2 + 6 = 106. The cuts end it after two of three vertices (66), right
    // before the index count (98) and in the middle of the last index (105).
    const Case cases[] = {
        {"OneByte.tmf", {3}},
        {"ShortVertices.tmf", cut(good, 2 + 32 * 2)},
        {"NoIndexCount.tmf", cut(good, 2 + 32 * 3)},
        {"ShortIndices.tmf", cut(good, good.size() - 1)},
        {"IndexPastVertices.tmf", pastTheEnd},
        {"Missing.tmf", {}},
    };
    data.write("Data/Test/Good.tmf", good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("Data/Test/") + c.name;
        // Empty bytes stand for a file that is never written, which gives the missing-file case.
        if (!c.bytes.empty())
            data.write(name, c.bytes);
        resetAppState();
        Model model;
        // The model is filled first, so finding it empty afterwards proves that the failed load
        // cleared it.
        ASSERT_TRUE(loadModel(model, "Data/Test/Good.tmf"));
        EXPECT_FALSE(loadModel(model, name.c_str()));
        EXPECT_TRUE(isEmpty(model));
        ASSERT_TRUE(hasDataError());
        EXPECT_NE(dataErrorMessage().find(name), std::string::npos) << dataErrorMessage();
    }
}

TEST_F(ModelGlTest, AnEmptyModelDrawsNothing)
{
    TempDataDir data;
    data.write("Data/Test/Empty.tmf", {0, 0, 0, 0});
    Model model;
    ASSERT_TRUE(loadModel(model, "Data/Test/Empty.tmf"));
    setRenderMode(RENDER_FLAT);
    clearScreen(0x000000BE);
    drawModel(model);
    const Frame frame = readFrame();
    // A pixel takes four bytes with blue at offset 2, and the clear colour's low byte 0xBE is 190.
    for (size_t i = 0; i < frame.rgba.size(); i += 4)
        ASSERT_EQ(frame.rgba[i + 2], 190) << "pixel " << i / 4;
}

TEST_F(ModelGlTest, LoadAssetsStopsAtTheFirstBadModel)
{
    TempDataDir data;
    const std::vector<uint8_t> good = writeTmf(triangleFile(3));
    for (const char* name : {"Data/Title/Logo.tmf", "Data/Levels/TestZone/BG.tmf", "Data/Characters/Ball.tmf",
                             "Data/Objects/General/Ring.tmf", "Data/Objects/General/Spring.tmf"})
        data.write(name, good);
    // Ten bytes hold the vertex count and only a quarter of the first vertex.
    data.write("Data/Characters/Kivra.tmf", cut(good, 10));
    // A marker value: a complete load sets the clip to 5, so a surviving 9 shows that loading
    // stopped before the animation was reset.
    characterAnimation.fromClip = 9;

    EXPECT_FALSE(loadAssets());
    EXPECT_NE(dataErrorMessage().find("Data/Characters/Kivra.tmf"), std::string::npos) << dataErrorMessage();
    EXPECT_EQ(models[MODEL_LOGO].vertexCount, 3);
    EXPECT_EQ(models[MODEL_BACKGROUND].vertexCount, 3);
    // The ball and ring files are good and present, so their empty models come from the stop at
    // the character, not from errors of their own.
    EXPECT_TRUE(isEmpty(characterRestModel));
    EXPECT_TRUE(isEmpty(ballModel));
    EXPECT_TRUE(isEmpty(models[MODEL_RING]));
    EXPECT_FALSE(textures[TEX_RING]);
    EXPECT_EQ(characterAnimation.fromClip, 9);
}

TEST_F(ModelGlTest, TheGeneratedAssetsLoad)
{
    const std::filesystem::path runDir = ZEPHYRO_RUN_DIR;
    if (!std::filesystem::exists(runDir / "Data/Characters/Kivra.tmf"))
        GTEST_SKIP() << "no generated data in " << runDir;
    // Asset paths are relative, so the load has to run from inside the folder that holds Data.
    ScopedWorkingDirectory inRunDir(runDir);
    // Each field starts at a value other than the one expected after loading, so the checks below
    // cannot pass on leftovers.
    characterAnimation.fromClip = 1;
    characterAnimation.toClip = 2;
    characterAnimation.fromPos = 3;
    characterAnimation.toPos = 4;
    characterAnimation.subStep = 5;

    ASSERT_TRUE(loadAssets()) << dataErrorMessage();
    EXPECT_FALSE(hasDataError());
    expectSound(models[MODEL_LOGO], "logo");
    expectSound(models[MODEL_BACKGROUND], "background");
    expectSound(models[MODEL_RING], "ring");
    expectSound(models[MODEL_SPRING], "spring");
    expectSound(characterRestModel, "character");
    expectSound(ballModel, "ball");
    for (int slot : {TEX_RING, TEX_SPRING, TEX_SPARKLE})
        EXPECT_TRUE(textures[slot]) << "texture slot " << slot;
    EXPECT_EQ(characterAnimation.fromClip, 5);
    EXPECT_EQ(characterAnimation.toClip, 5);
    EXPECT_EQ(characterAnimation.fromPos, 0);
    EXPECT_EQ(characterAnimation.toPos, 0);
    EXPECT_EQ(characterAnimation.subStep, 0);

    // The posed copy is the rest copy's equal but not the same memory.
    ASSERT_EQ(characterPosedModel.vertexCount, characterRestModel.vertexCount);
    ASSERT_EQ(characterPosedModel.indexCount, characterRestModel.indexCount);
    const float restX = characterRestModel.vertices[0].position[0];
    EXPECT_EQ(characterPosedModel.vertices[0].position[0], restX);
    // Both a position and a normal are changed, since the check is that writes to the posed
    // vertices never reach the rest pose. -7 lies outside the range of a unit normal's component.
    characterPosedModel.vertices[0].position[0] = restX + 100.0f;
    characterPosedModel.vertices[0].normal[1] = -7.0f;
    EXPECT_EQ(characterRestModel.vertices[0].position[0], restX);
    EXPECT_NE(characterRestModel.vertices[0].normal[1], -7.0f);
}
