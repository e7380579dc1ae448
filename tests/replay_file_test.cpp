// The replay file: what a hand-written file means, the faults it is refused
// for (each named with its line), and writing back what was read.
#include <gtest/gtest.h>

#include <string>

#include "assets/replay_file.h"
#include "tests/replay_lines.h"

namespace {

// Reads the text straight from memory; the name passed here is the prefix of the messages, which
// is why the expected errors below begin with run.replay.
bool parse(const std::string& text, Replay& replay, std::string& error)
{
    return readReplay(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "run.replay", replay, error);
}

TEST(ReplayFile, HandWrittenFileGivesOneFrameStepPerLineAndRepeats)
{
    // The text mixes what the reader must accept: a CRLF line end, hex digits in either case, a
    // double space and a last line with no newline. A line that is empty or holds only blanks is a
    // frame with nothing held, while the # line makes no frame. repeat adds copies of the frame
    // above it, so Left Up with repeat 2 gives three frames, and the whole file gives 3 + 1 + 2 +
    // 1 + 1 = 8.
    const std::string text = "zephyro-replay 1\r\n"
                             "data 00FF00ff00ff00fF\n"
                             "start title\n"
                             "# run left, then jump\n"
                             "Left  Up\n"
                             "repeat 2\n"
                             "\n"
                             "X Z LShift LCtrl Return Down Right F4 Escape F2 F4\n"
                             "repeat 1\n"
                             "   \t\n"
                             "F2";
    Replay replay;
    std::string error;
    ASSERT_TRUE(parse(text, replay, error)) << error;
    EXPECT_TRUE(replay.hasDigest);
    EXPECT_EQ(replay.digest, 0x00ff00ff00ff00ffull);
    EXPECT_EQ(replay.start, REPLAY_START_TITLE);
    // Buttons come out in their record order, presses in the order written.
    const std::vector<std::string> expected = {
        "Left Up", "Left Up", "Left Up", "",
        "Right Down Return LCtrl LShift Z X F4 Escape F2 F4", "Right Down Return LCtrl LShift Z X F4 Escape F2 F4",
        "", "F2",
    };
    // F4 stands twice on the long line and both presses are kept; repeat copies the presses along
    // with the buttons.
    EXPECT_EQ(frameLines(replay), expected);
    EXPECT_EQ(countReplayFrames(replay), 8u);
}

TEST(ReplayFile, WritingBackGivesTheSameFramesWithRunsFolded)
{
    // Two Up lines and repeat 3 make five equal frames, written as one line and repeat 4; the
    // three empty lines become one and repeat 2. Up F2 stays apart because of its press, and the
    // last Up cannot join the first run because other frames lie between.
    const std::string text = "zephyro-replay 1\nstart game\nUp\nUp\nrepeat 3\nUp F2\n\n\n\nUp\n";
    Replay replay;
    std::string error;
    ASSERT_TRUE(parse(text, replay, error)) << error;
    const std::string written = writeReplay(replay);
    EXPECT_EQ(written, "zephyro-replay 1\nstart game\nUp\nrepeat 4\nUp F2\n\nrepeat 2\nUp\n");
    Replay again;
    ASSERT_TRUE(parse(written, again, error)) << error;
    EXPECT_EQ(frameLines(again), frameLines(replay));
    EXPECT_EQ(again.start, REPLAY_START_GAME);
    EXPECT_FALSE(again.hasDigest);
}

TEST(ReplayFile, FileWithOnlyItsHeaderHasNoFrames)
{
    Replay replay;
    std::string error;
    // The newline that ends the header must not start an empty line, which would count as a frame.
    ASSERT_TRUE(parse("zephyro-replay 1\n", replay, error)) << error;
    EXPECT_EQ(countReplayFrames(replay), 0u);
    EXPECT_EQ(writeReplay(replay), "zephyro-replay 1\n");
}

TEST(ReplayFile, MalformedFilesAreRefusedWithTheirLine)
{
    // Messages are compared whole, so a new wording or button word has to be entered here too. The
    // count 18446744073709551617 is 2^64 + 1 and would pass as 1 if it wrapped. Up with repeat
    // 99999999 makes exactly 100000000 frames, so the next repeat is one too many. The empty line
    // before start game is already a frame, which puts the start line too late.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "run.replay: empty file, not a replay (the first line must be \"zephyro-replay 1\")"},
        {"Left\n", "run.replay: not a replay file (the first line must be \"zephyro-replay 1\")"},
        {"zephyro-replay 2\n", "run.replay:1: replay version \"2\" is not supported (only 1)"},
        {"zephyro-replay\n", "run.replay:1: replay version \"\" is not supported (only 1)"},
        {"zephyro-replay 1\nLeft\nJump\n",
         "run.replay:3: unknown word \"Jump\" (a frame line holds Left Right Up Down Return LCtrl LShift Z X F2 F4 "
         "Escape)"},
        {"zephyro-replay 1\nleft\n",
         "run.replay:2: unknown word \"left\" (a frame line holds Left Right Up Down Return LCtrl LShift Z X F2 F4 "
         "Escape)"},
        {"zephyro-replay 1\nUp\x01\n",
         "run.replay:2: unknown word \"Up?\" (a frame line holds Left Right Up Down Return LCtrl LShift Z X F2 F4 "
         "Escape)"},
        {"zephyro-replay 1\nrepeat 3\n", "run.replay:2: repeat with no frame line above it"},
        {"zephyro-replay 1\nUp\nrepeat\n", "run.replay:3: repeat needs one count from 1 to 100000000"},
        {"zephyro-replay 1\nUp\nrepeat 0\n", "run.replay:3: repeat needs one count from 1 to 100000000"},
        {"zephyro-replay 1\nUp\nrepeat -4\n", "run.replay:3: repeat needs one count from 1 to 100000000"},
        {"zephyro-replay 1\nUp\nrepeat 3 4\n", "run.replay:3: repeat needs one count from 1 to 100000000"},
        {"zephyro-replay 1\nUp\nrepeat 18446744073709551617\n",
         "run.replay:3: repeat needs one count from 1 to 100000000"},
        {"zephyro-replay 1\nUp\nrepeat 99999999\nrepeat 1\n", "run.replay:4: more than 100000000 frames"},
        {"zephyro-replay 1\nUp repeat 3\n",
         "run.replay:2: unknown word \"repeat\" (a frame line holds Left Right Up Down Return LCtrl LShift Z X F2 F4 "
         "Escape)"},
        {"zephyro-replay 1\ndata 12345\n", "run.replay:2: data needs one digest of 16 hex digits"},
        {"zephyro-replay 1\ndata 0123456789abcdeg\n", "run.replay:2: data needs one digest of 16 hex digits"},
        {"zephyro-replay 1\ndata 0123456789abcdef\ndata 0123456789abcdef\n", "run.replay:3: second data line"},
        {"zephyro-replay 1\nUp\ndata 0123456789abcdef\n", "run.replay:3: data line after the first frame line"},
        {"zephyro-replay 1\nstart menu\n", "run.replay:2: start needs \"title\" or \"game\""},
        {"zephyro-replay 1\n\nstart game\n", "run.replay:3: start line after the first frame line"},
    };
    for (const auto& c : cases) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(parse(c.text, replay, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(ReplayFile, TooManyPressesOnOneLineAreRefused)
{
    std::string text = "zephyro-replay 1\n";
    // The <= writes one press more than the limit, and the same key counts each time. The expected
    // message spells out 64, so it must change along with REPLAY_MAX_PRESSES.
    for (size_t i = 0; i <= REPLAY_MAX_PRESSES; i++)
        text += "F4 ";
    Replay replay;
    std::string error;
    EXPECT_FALSE(parse(text, replay, error));
    EXPECT_EQ(error, "run.replay:2: more than 64 presses on one line");
}

} // namespace
