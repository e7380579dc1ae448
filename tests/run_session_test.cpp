// What the run session lets through of the keyboard's drain, and what it
// hands back from a replay, as values: no window, no SDL events.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/button_keys.h"
#include "app/events.h"
#include "app/game_mode.h"
#include "app/options.h"
#include "app/run_session.h"
#include "assets/replay_file.h"
#include "tests/temp_data_dir.h"

namespace {

std::vector<std::string> describe(const PassEvents& events)
{
    std::vector<std::string> words;
    for (const PassEvent& event : events) {
        if (event.kind == PassEventKind::Quit)
            words.push_back("quit");
        else if (event.kind == PassEventKind::PixelSize)
            words.push_back("size " + std::to_string(event.width) + "x" + std::to_string(event.height));
        else
            words.push_back(REPLAY_PRESS_NAMES[event.press]);
    }
    return words;
}

const PassEvents KEYBOARD = {
    {PassEventKind::GlobalKey, REPLAY_PRESS_F2},  {PassEventKind::PixelSize, 0, 300, 200},
    {PassEventKind::GlobalKey, REPLAY_PRESS_F4},  {PassEventKind::GlobalKey, REPLAY_PRESS_ESCAPE},
    {PassEventKind::Quit},
};

class RunSessionEvents : public ::testing::Test {
protected:
    void TearDown() override
    {
        resetRunSession();
        resetButtonKeys();
    }

    TempDataDir dir_;
};

TEST_F(RunSessionEvents, WithoutASessionEverythingGoesThrough)
{
    EXPECT_EQ(describe(takeKeyboardEvents(KEYBOARD)), describe(KEYBOARD));
}

// A replay supplies F2 and F4 itself, so the keyboard's are dropped; Escape
// and the window's close still end the run. The recording holds the replay's
// presses, then the keyboard's, a close written as Escape.
TEST_F(RunSessionEvents, AReplayDropsTheKeyboardsF2AndF4AndARecordingNotesWhatWentThrough)
{
    std::ofstream("in.replay") << "zephyro-replay 1\nstart game\nLeft F4\n";
    Options options;
    options.replayPath = "in.replay";
    options.recordPath = "out.replay";
    ASSERT_TRUE(prepareRunSession(options));
    int32_t mode = MODE_TITLE;
    ASSERT_TRUE(startRunSession(0x1234, mode));
    EXPECT_EQ(mode, MODE_GAME);
    EXPECT_EQ(keySource(), KeySource::Replay);

    EXPECT_EQ(describe(takeKeyboardEvents(KEYBOARD)),
              (std::vector<std::string>{"size 300x200", "Escape", "quit"}));
    EXPECT_EQ(describe(beginFrameStep()), (std::vector<std::string>{"F4"}));
    EXPECT_EQ(buttonKeys[BUTTON_NAMES[0].scancode], 1) << "the replay's Left is held";
    endFrameStep(mode);
    EXPECT_EQ(keySource(), KeySource::Recording) << "the replay ran out; the recording goes on with the inputs";
    EXPECT_FALSE(runSessionOver());

    finishRunSession(true);
    std::ifstream in("out.replay");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nstart game\nLeft F4 Escape Escape\n"), std::string::npos) << text.str();
    EXPECT_EQ(keySource(), KeySource::Live);
}

TEST_F(RunSessionEvents, AHeadlessReplayIsOverWhenItRunsOut)
{
    std::ofstream("in.replay") << "zephyro-replay 1\n\nrepeat 1\n";
    Options options;
    options.replayPath = "in.replay";
    options.headless = true;
    ASSERT_TRUE(prepareRunSession(options));
    int32_t mode = MODE_TITLE;
    ASSERT_TRUE(startRunSession(0, mode));
    for (int step = 0; step < 2; step++) {
        EXPECT_FALSE(runSessionOver()) << step;
        beginFrameStep();
        endFrameStep(mode);
    }
    EXPECT_TRUE(runSessionOver());
    finishRunSession(true);
}

// A second run with the same --trace and --record names replaces the first
// run's files (Windows' own rename refuses to replace one), and leaves no
// part file behind.
TEST_F(RunSessionEvents, ASecondRunReplacesTheFirstRunsTraceAndRecording)
{
    std::ofstream("in.replay") << "zephyro-replay 1\n\nrepeat 1\n";
    for (int run = 1; run <= 2; run++) {
        SCOPED_TRACE(run);
        Options options;
        options.replayPath = "in.replay";
        options.tracePath = "t.csv";
        options.recordPath = "r.replay";
        options.headless = true;
        ASSERT_TRUE(prepareRunSession(options));
        int32_t mode = MODE_TITLE;
        ASSERT_TRUE(startRunSession(0, mode));
        for (int step = 0; step < run; step++) {
            beginFrameStep();
            endFrameStep(mode);
        }
        EXPECT_TRUE(finishRunSession(true));
        std::ifstream trace("t.csv", std::ios::binary);
        std::string line;
        int lines = 0;
        while (std::getline(trace, line))
            lines++;
        EXPECT_EQ(lines, run + 1) << "a header and one line per step";
        EXPECT_FALSE(std::ifstream("t.csv.part").good());
        EXPECT_FALSE(std::ifstream("r.replay.part").good());
        EXPECT_TRUE(std::ifstream("r.replay").good());
    }
}

} // namespace
