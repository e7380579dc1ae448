// The title screen and the in-game frame stepped without drawing: this binary
// links neither GL nor SDL (a test beside it checks), so nothing here can
// draw. The scripted runs must leave, frame by frame, exactly the values the
// drawn frames left (tests/data/*_steps.txt, recorded through the drawing
// path when it still did this stepping).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
#include "game/step_events.h"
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
// A deliberate change rewrites the file first: ZEPHYRO_UPDATE_GOLDEN=1.
void expectSameSteps(const std::vector<std::string>& recorded, const std::string& name)
{
    const std::string path = std::string(ZEPHYRO_SOURCE_DIR) + "/tests/data/" + name;
    const char* update = std::getenv("ZEPHYRO_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream out(path);
        for (const std::string& line : recorded)
            out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        std::printf("rewrote %s\n", path.c_str());
    }
    const std::vector<std::string> expected = readLines(path);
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

// The title step reports a move when a press changes the selection (not at
// either end of the list) and a confirm when Return leads on.
TEST_F(TitleStepping, MenuMovesAndConfirmsAreTheStepsEvents)
{
    // Down, Up and Return in the scancodes' numbering.
    constexpr int DOWN = 81, UP = 82, RETURN = 40;
    bool started = false;
    const auto step = [&](int key) {
        if (key != 0)
            keys_[key] = 1;
        const TitleStep result = stepTitle();
        if (key != 0)
            keys_[key] = 0;
        started = started || result.startGame;
        return result.events.fired;
    };
    for (int i = 0; i < INTRO_FRAMES + LOGO_FRAMES; ++i)
        ASSERT_EQ(step(i % 2 == 0 ? DOWN : RETURN), 0) << "intro or logo step " << i;
    ASSERT_EQ(titleState, TITLE_MENU);
    struct Press {
        int key;
        uint16_t events;
        const char* what;
    };
    const Press presses[] = {
        {DOWN, EVENT_MENU_MOVE, "down to CONTINUE GAME"},
        {DOWN, 0, "held, not a new press"},
        {0, 0, "released"},
        {UP, EVENT_MENU_MOVE, "back up to NEW GAME"},
        {0, 0, "released"},
        {UP, 0, "up at the top moves nothing"},
        {0, 0, "released"},
        {RETURN, EVENT_MENU_CONFIRM, "NEW GAME opens the character list"},
        {0, 0, "released"},
        {RETURN, EVENT_MENU_CONFIRM, "a character opens the zone list"},
        {0, 0, "released"},
        {RETURN, EVENT_MENU_CONFIRM, "a zone starts the game"},
    };
    for (const Press& press : presses)
        EXPECT_EQ(step(press.key), press.events) << press.what;
    EXPECT_TRUE(started);
}

TEST_F(SceneStepping, PauseAndPlacingAreTheGameStepsEvents)
{
    gameStarted = true;
    const auto step = [&](int key) {
        if (key != 0)
            keys_[key] = 1;
        const StepEvents events = runGameFrame();
        if (key != 0)
            keys_[key] = 0;
        return events.fired;
    };
    // Return, Left Shift, X and Left Ctrl in the scancodes' numbering.
    constexpr int RETURN = 40, LSHIFT = 225, X = 27, LCTRL = 224;
    EXPECT_EQ(step(RETURN), EVENT_PAUSE_ON);
    EXPECT_EQ(step(0), 0);
    EXPECT_EQ(step(RETURN), EVENT_PAUSE_OFF);
    EXPECT_EQ(step(LSHIFT), 0) << "free-fly on";
    EXPECT_EQ(step(X), EVENT_PLACE) << "a ring";
    EXPECT_EQ(step(X), 0) << "held, not a new press";
    EXPECT_EQ(step(LCTRL), EVENT_PLACE) << "a spring";
    EXPECT_EQ(step(0), 0);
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
