// Draws generated models the way the game does (initGraphics' light and
// material, a trailing camera from buildLookAt) and writes the frame as a PNG
// for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/model.h"
#include "render/gl_state.h"
#include "render/mesh.h"
#include "render/texture.h"
#include "render/transform.h"
#include "tests/gl_context.h"
#include "tests/temp_data_dir.h"

namespace {
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The pixels a model can cover: its vertices through model, view and
// projection, in top-down pixel coordinates, widened by a pixel for rounding.
ScreenRect screenBounds(const Model& model, const Matrix& modelView, int width, int height)
{
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const float* p = projectionMatrix.m;
    for (uint16_t i = 0; i < model.vertexCount; ++i) {
        const float* position = model.vertices[i].position;
        const Float3 eye = transformPoint(modelView, {position[0], position[1], position[2]});
        const float w = eye.x * p[3] + eye.y * p[7] + eye.z * p[11] + p[15];
        const float x = (eye.x * p[0] + eye.y * p[4] + eye.z * p[8] + p[12]) / w;
        const float y = (eye.x * p[1] + eye.y * p[5] + eye.z * p[9] + p[13]) / w;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    ScreenRect rect;
    rect.left = static_cast<int>((minX + 1.0f) * 0.5f * width) - 1;
    rect.right = static_cast<int>((maxX + 1.0f) * 0.5f * width) + 1;
    rect.top = static_cast<int>((1.0f - maxY) * 0.5f * height) - 1;
    rect.bottom = static_cast<int>((1.0f - minY) * 0.5f * height) + 1;
    return rect;
}

bool isBackground(const uint8_t* pixel) { return pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 190; }

class ScreenshotTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetModels();
    }
    void TearDown() override
    {
        resetModels();
        GlTest::TearDown();
    }
};
}

TEST_F(ScreenshotTest, TheCharacterAndARingLitAndTextured)
{
    const std::filesystem::path runDir = ZEPHYRO_RUN_DIR;
    if (!std::filesystem::exists(runDir / "Data/Characters/Kivra.tmf"))
        GTEST_SKIP() << "no generated data in " << runDir;
    ScopedWorkingDirectory inRunDir(runDir);
    ASSERT_TRUE(initGraphics());
    loadTexture(textures[TEX_CHARACTER], "Data/Characters/Kivra.png", false);
    ASSERT_TRUE(textures[TEX_CHARACTER]);
    ASSERT_TRUE(loadModel(characterPosedModel, "Data/Characters/Kivra.tmf"));
    ASSERT_TRUE(loadModel(models[MODEL_RING], "Data/Objects/General/Ring.tmf"));
    loadTexture(textures[TEX_RING], "Data/Objects/General/Ring.png", false);
    ASSERT_TRUE(textures[TEX_RING]);

    // The game's trailing camera: 32 units behind the player, 15 up, aimed a
    // little above the feet.
    clearScreen(0xBE);
    setRenderMode(RENDER_3D);
    buildLookAt(viewMatrix, {0.0f, 15.0f, -32.0f}, {0.0f, 3.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
    setMatrix(MATRIX_VIEW, viewMatrix);
    applyMaterial(sceneMaterial);

    // The character twice: as drawPlayer places it at the start, turned away
    // from the trailing camera, and turned round to show its front.
    bindTexture(textures[TEX_CHARACTER].get());
    setRenderState(RS_SEPARATE_SPECULAR, 1);
    const float characterYaw[2] = {3.1415927f, 0.0f};
    const float characterX[2] = {-11.0f, 0.0f};
    Matrix characterViews[2];
    for (int i = 0; i < 2; ++i) {
        setIdentity(objectMatrix);
        buildRotationY(characterYaw[i]);
        multiplyMatrix(objectMatrix, workMatrix);
        buildTranslation(characterX[i], 0.0f, 0.0f);
        multiplyMatrix(objectMatrix, workMatrix);
        setMatrix(MATRIX_MODEL, objectMatrix);
        drawModel(characterPosedModel);
        characterViews[i] = objectMatrix;
        multiplyMatrix(characterViews[i], viewMatrix);
    }
    setRenderState(RS_SEPARATE_SPECULAR, 0);

    // A ring beside them, turned a little, with its reflection-mapped texture.
    setIdentity(objectMatrix);
    buildRotationY(0.6f);
    multiplyMatrix(objectMatrix, workMatrix);
    buildTranslation(11.0f, 5.0f, 0.0f);
    multiplyMatrix(objectMatrix, workMatrix);
    setMatrix(MATRIX_MODEL, objectMatrix);
    bindTexture(textures[TEX_RING].get());
    setTextureMode(TEXMODE_TEXGEN, TEXGEN_REFLECTION_MAP);
    drawModel(models[MODEL_RING]);
    setTextureMode(TEXMODE_TEXGEN, 0);
    Matrix ringView = objectMatrix;
    multiplyMatrix(ringView, viewMatrix);

    const Frame frame = readFrame();
    ASSERT_TRUE(writePng(frame, testOutputPath("screenshot_character_ring.png")));

    const char* names[3] = {"character from behind", "character from the front", "ring"};
    const ScreenRect rects[3] = {screenBounds(characterPosedModel, characterViews[0], WIDTH, HEIGHT),
                                 screenBounds(characterPosedModel, characterViews[1], WIDTH, HEIGHT),
                                 screenBounds(models[MODEL_RING], ringView, WIDTH, HEIGHT)};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(names[r]);
        const ScreenRect& rect = rects[r];
        ASSERT_LE(rect.left, rect.right);
        ASSERT_TRUE(rect.left >= 0 && rect.right < WIDTH && rect.top >= 0 && rect.bottom < HEIGHT)
            << "the model should be fully in view";
        // Inside the model's screen area: a good part is covered, and lit
        // (an unlit or black model would stay far below these levels).
        int covered = 0;
        int brightnessSum = 0;
        int highlights = 0;
        for (int y = rect.top; y <= rect.bottom; ++y) {
            for (int x = rect.left; x <= rect.right; ++x) {
                const uint8_t* pixel = frame.pixel(x, y);
                if (isBackground(pixel))
                    continue;
                const int brightness = std::max({pixel[0], pixel[1], pixel[2]});
                ++covered;
                brightnessSum += brightness;
                highlights += brightness >= 160 ? 1 : 0;
            }
        }
        const int area = (rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
        ASSERT_GT(covered, area / 5) << "covered " << covered << " of " << area;
        EXPECT_GT(brightnessSum / covered, 60);
        EXPECT_GT(highlights, covered / 20) << "of " << covered;
    }
    // Everywhere else: the clear colour, untouched.
    int stray = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const bool inside = rects[0].contains(x, y) || rects[1].contains(x, y) || rects[2].contains(x, y);
            if (!inside && !isBackground(frame.pixel(x, y)))
                ++stray;
        }
    }
    EXPECT_EQ(stray, 0);
}
