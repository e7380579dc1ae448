// Golden frames of the in-game scene: the generated level, character and
// objects played through the real frame with scripted keys, rendered by Mesa
// and compared with checked-in pictures within a tolerance.
//
// A picture changes when the drawing, the simulation or the generated data
// change. When the change is intended, regenerate the pictures deliberately,
// look at every one of them, and commit them:
//
//     ZEPHYRO_UPDATE_GOLDEN=1 ./tests/zephyro_tests --gtest_filter='SceneGolden.*'
//
// (run from the build folder). Without that variable the test only compares;
// each rendered frame is also written to the test output folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/app.h"
#include "game/game_frame.h"
#include "game/level.h"
#include "game/model.h"
#include "game/objects.h"
#include "game/probes.h"
#include "render/gl_state.h"
#include "render/model_buffers.h"
#include "render/scene.h"
#include "render/texture.h"
#include "tests/gl_context.h"
#include "tests/play_fixture.h"
#include "tests/png_file.h"
#include "tests/step_scripts.h"
#include "tests/temp_data_dir.h"

namespace {

const std::filesystem::path RUN_DIR = ZEPHYRO_RUN_DIR;
const std::filesystem::path GOLDEN_DIR = std::filesystem::path(ZEPHYRO_SOURCE_DIR) / "tests/golden";

// Mesa versions differ in rounding at edges and in texture filtering: a few
// levels on average and a small share of clearly different pixels pass.
constexpr double MAX_MEAN_ERROR = 1.0;
constexpr int FAR_OFF = 24;
constexpr double MAX_FAR_OFF_SHARE = 0.001;

struct Comparison {
    double meanError = 0.0;
    double farOffShare = 0.0;
};

Comparison compareFrames(const Frame& actual, const uint8_t* expectedRgba)
{
    Comparison result;
    const size_t pixels = static_cast<size_t>(actual.width) * actual.height;
    double total = 0.0;
    size_t farOff = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int difference = std::abs(actual.rgba[i * 4 + c] - expectedRgba[i * 4 + c]);
            total += difference;
            worst = std::max(worst, difference);
        }
        if (worst > FAR_OFF) {
            ++farOff;
        }
    }
    result.meanError = total / static_cast<double>(pixels * 3);
    result.farOffShare = static_cast<double>(farOff) / static_cast<double>(pixels);
    return result;
}

// A frame a person would call a picture: many colours, not one flat fill.
size_t distinctColours(const Frame& frame)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
        colours.insert(static_cast<uint32_t>(frame.rgba[i]) << 16 | static_cast<uint32_t>(frame.rgba[i + 1]) << 8 |
                       frame.rgba[i + 2]);
    }
    return colours.size();
}

void expectMatchesGolden(const Frame& frame, const std::string& name)
{
    const std::string fileName = "scene_" + name + ".png";
    writePng(frame, testOutputPath(fileName));
    EXPECT_GT(distinctColours(frame), 200u) << name << ": the frame is nearly flat";

    const std::filesystem::path golden = GOLDEN_DIR / fileName;
    const char* update = std::getenv("ZEPHYRO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(GOLDEN_DIR);
        ASSERT_TRUE(writePng(frame, golden.string())) << golden;
        std::printf("updated %s\n", golden.string().c_str());
        return;
    }

    const RgbaImage expected = readPngFile(golden.string());
    ASSERT_GT(expected.width, 0) << golden << " is missing or unreadable; see the top of this file to make it";
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    const Comparison comparison = compareFrames(frame, expected.pixels.data());
    EXPECT_LE(comparison.meanError, MAX_MEAN_ERROR)
        << name << " differs from " << golden << "; the frame is " << testOutputPath(fileName);
    EXPECT_LE(comparison.farOffShare, MAX_FAR_OFF_SHARE)
        << name << " differs from " << golden << "; the frame is " << testOutputPath(fileName);
}

// The start view on the loaded level: the game's play state with its own
// set-up still to run, and the scene.
void resetToStartView()
{
    resetPlayState();
    resetButtonLatches();
    resetScene();
}

class SceneGolden : public GlTest {
protected:
    KeyState keys[512] = {};
    std::unique_ptr<ScopedWorkingDirectory> inRunDir;

    void SetUp() override
    {
        GlTest::SetUp();
        if (!std::filesystem::exists(RUN_DIR / "Data/Levels/TestZone/Act1.lmf")) {
            GTEST_SKIP() << "no generated data in " << RUN_DIR;
        }
        inRunDir = std::make_unique<ScopedWorkingDirectory>(RUN_DIR);
        resetToStartView();
        // The game's own drawing and presenting of each frame.
        installPlatformHooks();
        resetModels();
        ASSERT_TRUE(initGraphics());
        ASSERT_TRUE(loadAssets()) << dataErrorMessage();
        ASSERT_TRUE(loadLevel(START_LEVEL)) << dataErrorMessage();
        loadLevelTextures();
        keyboardState = keys;
    }

    void TearDown() override
    {
        keyboardState = nullptr;
        resetToStartView();
        resetLevel();
        resetModels();
        clearDataError();
        inRunDir.reset();
        GlTest::TearDown();
    }

    void hold(int scancode) { keys[scancode] = 1; }
    void release(int scancode) { keys[scancode] = 0; }

    // Runs frames with the given keys held; each frame draws into the back
    // buffer, which the test reads after the last one.
    void play(int frames, std::initializer_list<int> held = {})
    {
        for (int key : held) {
            hold(key);
        }
        for (int frame = 0; frame < frames; ++frame) {
            runGameFrame();
        }
        for (int key : held) {
            release(key);
        }
    }

    // The set-up frame, then the player and camera put somewhere.
    void startAt(float x, float y, float z, float cameraX, float cameraY, float cameraZ)
    {
        runGameFrame();
        player.x = x;
        player.y = y;
        player.z = z;
        camera.x = cameraX;
        camera.y = cameraY;
        camera.z = cameraZ;
    }

    bool isForm(PlayerForm form) const
    {
        return playerForm(characterAnimation.fromClip, characterAnimation.fromPos) == form;
    }
};

TEST_F(SceneGolden, PlacedRingsLookTheSameWithAndWithoutTheShortcuts)
{
    // The start view with a field of placed rings and their shadows all
    // around the player: in front, at the edges of the view and behind the
    // camera. Drawn with buffer objects, culling and no-op blending and alpha
    // testing left off, or with none of these.
    const auto placedRingsFrame = [this](int rings, bool shortcuts) {
        // Also puts back the matrices initGraphics computes.
        resetToStartView();
        EXPECT_TRUE(initGraphics());
        installPlatformHooks();
        setModelBuffersEnabled(shortcuts);
        setObjectCullingEnabled(shortcuts);
        setNoOpStateSkipped(shortcuts);
        for (int i = 0; i < rings; ++i) {
            placeObject(OBJ_RING, player.x + 10.0f * static_cast<float>(i % 16 - 8), player.y + 3.0f,
                        player.z - 70.0f + 10.0f * static_cast<float>(i / 16));
        }
        play(2);
        return readFrame();
    };

    const Frame quick = placedRingsFrame(192, true);
    EXPECT_GT(heldModelBuffers(), 0) << "the dome and the ring come from buffer objects";
    writePng(quick, testOutputPath("scene_placed_rings.png"));
    EXPECT_GT(distinctColours(quick), 200u);

    const Frame plain = placedRingsFrame(192, false);
    const Frame noRings = placedRingsFrame(0, false);
    setModelBuffersEnabled(true);
    setObjectCullingEnabled(true);
    setNoOpStateSkipped(true);

    EXPECT_EQ(quick.rgba, plain.rgba) << "see " << testOutputPath("scene_placed_rings.png");
    EXPECT_NE(quick.rgba, noRings.rgba) << "the rings are in view";
}

TEST_F(SceneGolden, StartView)
{
    // The set-up frame draws nothing; the next is the first picture.
    play(2);
    expectMatchesGolden(readFrame(), "start");
}

TEST_F(SceneGolden, RunningUpTheGentleSlope)
{
    // At the foot of the slope with the camera behind along -x, so that
    // "up" runs up the slope.
    startAt(275.0f, 6.75f, 0.0f, 235.0f, 21.0f, 0.0f);
    play(45, {KEY_UP});
    ASSERT_EQ(characterAnimation.fromClip, ANIM_WALK);
    ASSERT_GT(shownTiltZ, 0.2f) << "the character leans into the slope";
    expectMatchesGolden(readFrame(), "slope");
}

TEST_F(SceneGolden, AJumpCurlsThenBalls)
{
    play(1);
    play(25, {KEY_UP});
    hold(KEY_UP);
    play(1, {KEY_LCTRL});
    int frames = 0;
    while (!isForm(PlayerForm::CURLED) && frames++ < 60) {
        play(1);
    }
    ASSERT_TRUE(isForm(PlayerForm::CURLED));
    expectMatchesGolden(readFrame(), "jump_curled");

    frames = 0;
    while (!isForm(PlayerForm::BALL) && frames++ < 60) {
        play(1);
    }
    ASSERT_TRUE(isForm(PlayerForm::BALL));
    ASSERT_EQ(player.airborne, 1);
    expectMatchesGolden(readFrame(), "jump_ball");
}

TEST_F(SceneGolden, BesideTheSpring)
{
    // The spring at (-80, 1.5, 50), seen past the player from the
    // south-west, with the row of rings at x -50 off to the right.
    startAt(-74.0f, 0.5f, 40.0f, -92.0f, 15.0f, 16.0f);
    play(6);
    ASSERT_EQ(gameObjects[14].type, OBJ_SPRING);
    ASSERT_EQ(player.airborne, 0) << "standing, out of the spring's reach";
    expectMatchesGolden(readFrame(), "spring");
}

TEST_F(SceneGolden, FreeFlyWithTheRingCursor)
{
    play(1);
    play(1, {KEY_LSHIFT});
    ASSERT_EQ(freeFlyMode, 1);
    play(20, {KEY_UP});
    play(6, {KEY_UP, KEY_Z});
    // One ring left behind, then the cursor moved on.
    play(1, {KEY_X});
    ASSERT_EQ(gameObjects[868].type, OBJ_RING);
    play(12, {KEY_RIGHT});
    expectMatchesGolden(readFrame(), "freefly");
}

TEST_F(SceneGolden, PausedAmongSparkles)
{
    // Running west beside the row of rings at z -20, close enough to collect
    // them, with the camera behind: the rings and sparkles pass on the left.
    startAt(0.0f, 0.5f, -16.0f, 34.0f, 15.0f, -16.0f);
    play(40, {KEY_UP});
    int sparkles = 0;
    for (const GameObject& object : gameObjects) {
        sparkles += object.type == OBJ_SPARKLE ? 1 : 0;
    }
    ASSERT_GT(sparkles, 0) << "some rings were collected";
    play(1, {KEY_RETURN});
    ASSERT_EQ(paused, 1);
    play(10);
    expectMatchesGolden(readFrame(), "paused");
}

TEST_F(SceneGolden, DrawingTheSceneStepsNothing)
{
    // Part way up the slope the tilt is mid-blend; drawing the frame again and
    // again must leave the tilt and the look-ahead as the step left them.
    startAt(275.0f, 6.75f, 0.0f, 235.0f, 21.0f, 0.0f);
    play(5, {KEY_UP});
    ASSERT_NE(tiltStepZ, 0) << "the tilt should be blending";
    const std::string stepped =
        sceneStepLine(shownTiltX, shownTiltZ, tiltFromX, tiltFromZ, tiltStepX, tiltStepZ, lookAheadX, lookAheadZ);
    for (int i = 0; i < 3; ++i)
        renderGameFrame();
    EXPECT_EQ(sceneStepLine(shownTiltX, shownTiltZ, tiltFromX, tiltFromZ, tiltStepX, tiltStepZ, lookAheadX, lookAheadZ),
        stepped);
}

} // namespace
