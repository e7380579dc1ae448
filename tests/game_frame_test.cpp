// The in-game frame's logic, headless: the draw-and-present step is replaced
// by a recorder, so these tests see which frames show themselves and what the
// simulation did before each.
#include <vector>

#include "game/game_frame.h"
#include "game/probes.h"
#include "play_fixture.h"

namespace {

struct Shown {
    uint8_t paused;
    float ringSpin;
};

std::vector<Shown> shownFrames;

void recordFrame() { shownFrames.push_back({paused, ringSpin}); }

class GameFrame : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        resetGameFrame();
        resetProbes();
        setFramePresenter(recordFrame);
        shownFrames.clear();
    }
    void TearDown() override
    {
        resetGameFrame();
        PlayTest::TearDown();
    }

    // Runs the set-up frame so that the next call is a playing frame.
    void startGame()
    {
        runGameFrame();
        shownFrames.clear();
    }

    void frameWith(int scancode)
    {
        hold(scancode);
        runGameFrame();
        release(scancode);
    }
};

TEST_F(GameFrame, TheFirstFrameSetsUpAndShowsNothing)
{
    runGameFrame();
    EXPECT_TRUE(shownFrames.empty());
    EXPECT_TRUE(gameStarted);
    EXPECT_EQ(camera.y, 10.0f);
    EXPECT_EQ(camera.z, -32.0f);
    EXPECT_EQ(gameObjects[14].type, OBJ_SPRING);
    // The set-up is not a simulated frame.
    EXPECT_EQ(ringSpin, 0.0f);

    // It runs once: a ring taken away stays away.
    gameObjects[0].type = OBJ_NONE;
    runGameFrame();
    runGameFrame();
    EXPECT_EQ(shownFrames.size(), 2u);
    EXPECT_EQ(gameObjects[0].type, OBJ_NONE);
    EXPECT_GT(ringSpin, 0.0f);
}

TEST_F(GameFrame, StartPausesOncePerPressAndResumingSimulatesThatFrame)
{
    startGame();
    runGameFrame();
    const float spinBeforePause = ringSpin;

    // Held for four frames: one toggle; every paused frame is still shown.
    hold(KEY_RETURN);
    for (int frame = 0; frame < 4; ++frame) {
        runGameFrame();
    }
    release(KEY_RETURN);
    runGameFrame();
    ASSERT_EQ(shownFrames.size(), 6u);
    for (size_t i = 1; i < shownFrames.size(); ++i) {
        EXPECT_EQ(shownFrames[i].paused, 1) << "frame " << i;
        EXPECT_EQ(shownFrames[i].ringSpin, spinBeforePause) << "nothing runs while paused";
    }

    // Pressed again: the same frame resumes and is simulated.
    frameWith(KEY_RETURN);
    EXPECT_EQ(paused, 0);
    ASSERT_EQ(shownFrames.size(), 7u);
    EXPECT_FLOAT_EQ(shownFrames.back().ringSpin, spinBeforePause + 0.05f);
}

TEST_F(GameFrame, PausedInFreeFlyTheArrowsStillFlyAndRingsCanBePlaced)
{
    startGame();
    frameWith(KEY_LSHIFT);
    ASSERT_EQ(freeFlyMode, 1);
    frameWith(KEY_RETURN);
    ASSERT_EQ(paused, 1);

    const float playerX = player.x;
    const float cameraX = camera.x;
    hold(KEY_RIGHT);
    for (int frame = 0; frame < 5; ++frame) {
        runGameFrame();
    }
    release(KEY_RIGHT);
    // Camera yaw 0: right moves both along +x by one unit a frame.
    EXPECT_FLOAT_EQ(player.x, playerX + 5.0f);
    EXPECT_FLOAT_EQ(camera.x, cameraX + 5.0f);

    frameWith(KEY_X);
    EXPECT_EQ(gameObjects[868].type, OBJ_RING);
    EXPECT_EQ(gameObjects[868].active, 1);
    EXPECT_FLOAT_EQ(gameObjects[868].x, player.x);
    EXPECT_FLOAT_EQ(gameObjects[868].y, player.y + 4.0f);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(shownFrames.size(), 8u);
}

TEST_F(GameFrame, FreeFlyStopsTheObjectsButKeepsDrawing)
{
    startGame();
    // A sparkle in the middle of its life.
    gameObjects[20] = {OBJ_SPARKLE, 0.0f, 100.0f, 0.0f, 5, 1};
    frameWith(KEY_LSHIFT);
    ASSERT_EQ(freeFlyMode, 1);
    const float spin = ringSpin;
    const uint16_t subStep = characterAnimation.subStep;
    const float playerY = player.y;

    for (int frame = 0; frame < 10; ++frame) {
        runGameFrame();
    }
    EXPECT_EQ(shownFrames.size(), 11u);
    EXPECT_EQ(ringSpin, spin);
    EXPECT_EQ(gameObjects[20].timer, 5);
    EXPECT_EQ(characterAnimation.subStep, subStep);
    EXPECT_EQ(player.y, playerY) << "no gravity while flying";

    // Leaving free flight resumes the spin in that same frame.
    frameWith(KEY_LSHIFT);
    EXPECT_EQ(freeFlyMode, 0);
    EXPECT_FLOAT_EQ(ringSpin, spin + 0.05f);
    EXPECT_EQ(gameObjects[20].timer, 6);
}

} // namespace
