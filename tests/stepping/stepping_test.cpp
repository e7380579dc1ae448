// The title screen and the in-game frame stepped without drawing: this binary
// links neither GL nor SDL (a test beside it checks), so nothing here can
// draw. The scripted runs must leave, frame by frame, exactly the values the
// drawn frames left (tests/data/*_steps.txt, recorded through the drawing
// path when it still did this stepping).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/buttons.h"
#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/game_frame.h"
#include "game/game_state.h"
#include "game/level.h"
#include "game/matrix.h"
#include "game/model.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/probes.h"
#include "game/scene_view.h"
#include "game/startup_list.h"
#include "modding/data_error.h"
#include "modding/modding_state.h"
#include "tests/step_scripts.h"
#include "tests/temp_data_dir.h"
#include "title/title_screen.h"

namespace {

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Compares the recorded lines with the expected file; the first difference
// is reported with its frame, so a broken order of effects is easy to place.
void expectSameSteps(const std::vector<std::string>& recorded, const std::string& name)
{
    const std::vector<std::string> expected = readLines(std::string(ZEPHYRO_SOURCE_DIR) + "/tests/data/" + name);
    ASSERT_FALSE(expected.empty()) << name << " is missing or empty";
    ASSERT_EQ(recorded.size(), expected.size()) << name;
    for (size_t frame = 0; frame < expected.size(); ++frame)
        ASSERT_EQ(recorded[frame], expected[frame]) << name << ": first difference at frame " << frame + 1;
}

class TitleStepping : public ::testing::Test {
protected:
    void SetUp() override
    {
        runDir_ = std::make_unique<ScopedWorkingDirectory>(ZEPHYRO_RUN_DIR);
        resetTitleState();
        resetButtonLatches();
        resetGameState();
        keyboardState = keys_;
    }

    void TearDown() override
    {
        keyboardState = nullptr;
        resetTitleState();
        resetButtonLatches();
        resetGameState();
        runDir_.reset();
    }

    std::vector<std::string> run(const std::vector<ScriptStep>& script)
    {
        std::vector<std::string> lines;
        runScript(script, keys_, [] { stepTitle(); }, [&] { lines.push_back(titleStepLine()); });
        return lines;
    }

    KeyState keys_[512] = {};
    std::unique_ptr<ScopedWorkingDirectory> runDir_;
};

class SceneStepping : public ::testing::Test {
protected:
    void SetUp() override
    {
        runDir_ = std::make_unique<ScopedWorkingDirectory>(ZEPHYRO_RUN_DIR);
        resetPlayState();
        resetButtonLatches();
        keyboardState = keys_;
    }

    void TearDown() override
    {
        keyboardState = nullptr;
        resetGameState();
        resetButtonLatches();
        clearDataError();
        runDir_.reset();
    }

    KeyState keys_[512] = {};
    std::unique_ptr<ScopedWorkingDirectory> runDir_;
};

} // namespace

TEST_F(TitleStepping, MenusListsAndPreviewStepAsTheDrawnFramesDid)
{
    const std::vector<std::string> lines = run(titleMenuScript());
    // The script's own sense: it reached the zone list and scrolled it.
    ASSERT_EQ(titleState, TITLE_ZONES);
    EXPECT_GT(backgroundAngle, 0.0f);
    expectSameSteps(lines, "title_menu_steps.txt");
}

TEST_F(TitleStepping, AnimationMenuAndDebugMenuStepAsTheDrawnFramesDid)
{
    const std::vector<std::string> lines = run(titleDebugScript());
    // Out of the animation menu into the character list.
    EXPECT_EQ(titleState, TITLE_CHARACTERS);
    EXPECT_EQ(showMainMenu, 0);
    EXPECT_NE(rollSpin, 0.0f);
    expectSameSteps(lines, "title_debug_steps.txt");
}

TEST_F(SceneStepping, TiltAndLookAheadStepAsTheDrawnFramesDid)
{
    // What the start-up loads, less the textures (which need GL).
    ASSERT_TRUE(loadStartupList()) << dataErrorMessage();
    ASSERT_TRUE(loadLevel(START_LEVEL)) << dataErrorMessage();
    // No presenter: the frame only steps.
    runGameFrame();
    player.x = 275.0f;
    player.y = 6.75f;
    player.z = 0.0f;
    camera.x = 235.0f;
    camera.y = 21.0f;
    camera.z = 0.0f;
    std::vector<std::string> lines;
    runScript(sceneScript(), keys_, [] { runGameFrame(); }, [&] {
        lines.push_back(sceneStepLine(shownTiltX, shownTiltZ, tiltFromX, tiltFromZ, tiltStepX, tiltStepZ, lookAheadX,
            lookAheadZ));
    });
    EXPECT_NE(shownTiltZ, 0.0f) << "the run should have leant the character into the slope";
    expectSameSteps(lines, "scene_steps.txt");
}

// Each CTest entry is a process of its own, so the first play here is a fresh
// process's. After the layers' resets the same title menus, start-up loads
// and level run must step the same, line for line: a global that a reset
// misses carries the first play into the second.
TEST(LayerResets, SteppingAfterTheResetsMatchesAFreshProcess)
{
    const ScopedWorkingDirectory runDir(ZEPHYRO_RUN_DIR);
    KeyState keys[512] = {};
    const auto play = [&keys] {
        std::vector<std::string> lines;
        keyboardState = keys;
        runScript(titleMenuScript(), keys, [] { stepTitle(); }, [&] { lines.push_back(titleStepLine()); });
        EXPECT_TRUE(loadStartupList()) << dataErrorMessage();
        EXPECT_TRUE(loadLevel(START_LEVEL)) << dataErrorMessage();
        runGameFrame();
        runScript(sceneScript(), keys, [] { runGameFrame(); }, [&] {
            lines.push_back(sceneStepLine(shownTiltX, shownTiltZ, tiltFromX, tiltFromZ, tiltStepX, tiltStepZ,
                                          lookAheadX, lookAheadZ) +
                            " " + std::to_string(player.x) + " " + std::to_string(player.z) + " " +
                            std::to_string(camera.x) + " " + std::to_string(camera.z));
        });
        keyboardState = nullptr;
        return lines;
    };
    const std::vector<std::string> fresh = play();
    ASSERT_GT(fresh.size(), 100u);

    resetTitleState();
    resetButtonLatches();
    resetGameState();
    resetModdingState();
    const std::vector<std::string> again = play();
    ASSERT_EQ(again.size(), fresh.size());
    for (size_t frame = 0; frame < fresh.size(); ++frame)
        ASSERT_EQ(again[frame], fresh[frame]) << "first difference at step " << frame + 1;

    resetTitleState();
    resetButtonLatches();
    resetGameState();
}
