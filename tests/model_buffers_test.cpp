// Models drawn from buffer objects: the copies follow every reload and
// rewrite of the model's arrays, and the pictures are the client-array ones.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "assets/tmf.h"
#include "game/model.h"
#include "modding/data_error.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/model_buffers.h"
#include "tests/gl_context.h"
#include "tests/temp_data_dir.h"

namespace {

constexpr uint32_t CLEAR_BLUE = 0x000000BE;

// A full-height band of the screen from x0 to x1 (clip space), in both
// windings so that culling keeps one of them.
TmfModel bandFile(float x0, float x1)
{
    TmfModel model;
    const float corners[4][2] = {{x0, -1.0f}, {x0, 1.0f}, {x1, 1.0f}, {x1, -1.0f}};
    model.vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
        model.vertices[i] = {};
        model.vertices[i].position[0] = corners[i][0];
        model.vertices[i].position[1] = corners[i][1];
        model.vertices[i].normal[1] = 1.0f;
    }
    model.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    return model;
}

class ModelBuffersTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetAppState();
        resetModels();
        ASSERT_TRUE(initGraphics());
        setRenderMode(RENDER_FLAT);
        // Unlit and untextured: the current colour, white.
        applyMaterial(sceneMaterial);
        bindTexture(nullptr);
    }
    void TearDown() override
    {
        resetModels();
        clearDataError();
        resetAppState();
        GlTest::TearDown();
    }

    Frame drawn(const Model& model, bool fromBuffers)
    {
        clearScreen(CLEAR_BLUE);
        if (fromBuffers)
            drawStaticModel(model);
        else
            drawModel(model);
        return readFrame();
    }

    // Draws from buffers, checks the left and right halves and that the
    // client arrays give the same picture byte for byte.
    void expectHalves(const Model& model, bool leftWhite, bool rightWhite)
    {
        const Frame buffered = drawn(model, true);
        const Frame client = drawn(model, false);
        EXPECT_EQ(buffered.rgba, client.rgba) << "buffer objects and client arrays draw differently";
        const uint8_t* left = buffered.pixel(WIDTH / 4, HEIGHT / 2);
        const uint8_t* right = buffered.pixel(3 * WIDTH / 4, HEIGHT / 2);
        EXPECT_EQ(left[0], leftWhite ? 255 : 0) << "left half";
        EXPECT_EQ(left[2], leftWhite ? 255 : 190) << "left half";
        EXPECT_EQ(right[0], rightWhite ? 255 : 0) << "right half";
        EXPECT_EQ(right[2], rightWhite ? 255 : 190) << "right half";
    }
};

} // namespace

TEST_F(ModelBuffersTest, AReplacedOrRewrittenModelDrawsItsNewGeometry)
{
    TempDataDir data;
    data.write("Data/Test/Left.tmf", writeTmf(bandFile(-1.0f, 0.0f)));
    data.write("Data/Test/Right.tmf", writeTmf(bandFile(0.0f, 1.0f)));
    Model model;

    {
        SCOPED_TRACE("first load");
        ASSERT_TRUE(loadModel(model, "Data/Test/Left.tmf"));
        expectHalves(model, true, false);
        EXPECT_EQ(heldModelBuffers(), 1);
    }
    {
        // As a mod or a level change does: the same slot, other arrays.
        SCOPED_TRACE("replaced by another file");
        ASSERT_TRUE(loadModel(model, "Data/Test/Right.tmf"));
        expectHalves(model, false, true);
        EXPECT_EQ(heldModelBuffers(), 1) << "a reload reuses the model's buffers";
    }
    {
        SCOPED_TRACE("rewritten in place and restamped");
        for (uint16_t i = 0; i < model.vertexCount; ++i)
            model.vertices[i].position[0] = model.vertices[i].position[0] * 2.0f - 1.0f;
        restampModel(model);
        expectHalves(model, true, true);
    }
    {
        // A failed load empties the model: nothing of the old copy shows.
        SCOPED_TRACE("failed reload");
        EXPECT_FALSE(loadModel(model, "Data/Test/Missing.tmf"));
        clearDataError();
        expectHalves(model, false, false);
    }
    {
        SCOPED_TRACE("loaded again");
        ASSERT_TRUE(loadModel(model, "Data/Test/Left.tmf"));
        expectHalves(model, true, false);
        EXPECT_EQ(heldModelBuffers(), 1);
    }
}

TEST_F(ModelBuffersTest, ReleasedOrForgottenBuffersAreMadeAgainOnTheNextDraw)
{
    TempDataDir data;
    data.write("Data/Test/Left.tmf", writeTmf(bandFile(-1.0f, 0.0f)));
    Model model;
    ASSERT_TRUE(loadModel(model, "Data/Test/Left.tmf"));
    Model copy = model;

    expectHalves(model, true, false);
    expectHalves(copy, true, false);
    EXPECT_EQ(heldModelBuffers(), 2) << "one copy per model object";

    releaseModelBuffers();
    EXPECT_EQ(heldModelBuffers(), 0);
    expectHalves(model, true, false);
    EXPECT_EQ(heldModelBuffers(), 1);

    // A new context (initGraphics) starts with no buffers at all.
    ASSERT_TRUE(initGraphics());
    EXPECT_EQ(heldModelBuffers(), 0);
    setRenderMode(RENDER_FLAT);
    applyMaterial(sceneMaterial);
    expectHalves(model, true, false);

    // Switched off, nothing more is uploaded.
    releaseModelBuffers();
    setModelBuffersEnabled(false);
    expectHalves(model, true, false);
    EXPECT_EQ(heldModelBuffers(), 0);
    setModelBuffersEnabled(true);
}

TEST_F(ModelBuffersTest, AnUnloadedOrEmptyModelIsNeverBuffered)
{
    Model handMade;
    const TmfModel band = bandFile(-1.0f, 0.0f);
    handMade.vertices = band.vertices;
    handMade.vertices.push_back({});
    handMade.indices = band.indices;
    handMade.vertexCount = 4;
    handMade.indexCount = static_cast<uint16_t>(band.indices.size());
    // Stamp 0: its owner may rewrite it at any time, so it is drawn in place.
    expectHalves(handMade, true, false);
    expectHalves(Model{}, false, false);
    EXPECT_EQ(heldModelBuffers(), 0);
}
