// The game's command line: what each option sets, and every line it cannot
// use, refused with a message naming the option.
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace {

// Puts a program name in front, as argv[0], so the rows list only real arguments. The vector is
// taken by value, which leaves the caller's table unchanged by the insertion. Unlike main's argv,
// no null pointer follows the last argument, so the parser has to stop at the count.
bool parse(std::vector<const char*> args, Options& options, std::string& error)
{
    args.insert(args.begin(), "zephyro");
    return parseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(Options, NoArgumentsAskForNothing)
{
    Options options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error)) << error;
    EXPECT_FALSE(hasRunOptions(options));
    EXPECT_FALSE(options.help || options.version || options.force);
}

TEST(Options, EveryOptionSetsItsField)
{
    Options options;
    std::string error;
    // The options that depend on others have them here: --every comes with --capture, and --force
    // and --headless with --replay.
    ASSERT_TRUE(parse({"--replay", "in.replay", "--record", "out.replay", "--trace", "t.csv", "--capture", "shots",
                       "--every", "30", "--frames", "2400", "--headless", "--force"},
                      options, error))
        << error;
    EXPECT_EQ(options.replayPath, "in.replay");
    EXPECT_EQ(options.recordPath, "out.replay");
    EXPECT_EQ(options.tracePath, "t.csv");
    EXPECT_EQ(options.captureDir, "shots");
    EXPECT_EQ(options.captureEvery, 30u);
    EXPECT_EQ(options.frameLimit, 2400u);
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.force);
    EXPECT_TRUE(hasRunOptions(options));

    // The same Options object is passed again with the replay, record and capture values still in
    // it. hasRunOptions can be false afterwards only if parsing starts from the defaults and does
    // not add to the earlier result.
    ASSERT_TRUE(parse({"--version"}, options, error)) << error;
    EXPECT_TRUE(options.version);
    EXPECT_FALSE(hasRunOptions(options));
    ASSERT_TRUE(parse({"--default-controls"}, options, error)) << error;
    EXPECT_TRUE(options.defaultControls);
    EXPECT_FALSE(hasRunOptions(options));
    // Timing the start-up only reports: the run itself goes as without it.
    ASSERT_TRUE(parse({"--timing"}, options, error)) << error;
    EXPECT_TRUE(options.timing);
    EXPECT_FALSE(hasRunOptions(options));
    // Muted, the run goes as without it, only silent.
    ASSERT_TRUE(parse({"--mute"}, options, error)) << error;
    EXPECT_TRUE(options.mute);
    EXPECT_FALSE(hasRunOptions(options));
    // Without --every the interval is 1, not the 30 left by the first command line.
    ASSERT_TRUE(parse({"--capture", "x"}, options, error)) << error;
    EXPECT_EQ(options.captureEvery, 1u);
    EXPECT_FALSE(options.noDraw);
    // This needs a line of its own: --no-draw requires --headless, which in turn requires --frames
    // or --replay, and it cannot be combined with --capture as used above.
    ASSERT_TRUE(parse({"--headless", "--no-draw", "--frames", "5"}, options, error)) << error;
    EXPECT_TRUE(options.noDraw);
    EXPECT_TRUE(hasRunOptions(options));
}

TEST(Options, UnusableCommandLinesNameTheOption)
{
    // Each row is meant to break one rule, so its other requirements are met: the --every value
    // one past the limit comes with --capture, and the doubled --headless comes with --frames. A
    // value must be a separate argument, which makes "--frames=10" an unknown option as a whole.
    // 99999999999 does not fit in 32 bits and must still be quoted in full, not as a wrapped
    // number.
    const struct {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--replai", "x"}, "unknown option --replai (see --help)"},
        {{"-h"}, "unknown option -h (see --help)"},
        {{"--frames=10"}, "unknown option --frames=10 (see --help)"},
        {{"demo.replay"}, "unexpected argument demo.replay (see --help)"},
        {{"--replay"}, "--replay needs a value (see --help)"},
        {{"--trace", ""}, "--trace needs a value, not an empty one (see --help)"},
        {{"--frames"}, "--frames needs a value (see --help)"},
        {{"--frames", "0"}, "--frames needs a whole number from 1 to 1000000000, not \"0\" (see --help)"},
        {{"--frames", "-5"}, "--frames needs a whole number from 1 to 1000000000, not \"-5\" (see --help)"},
        {{"--frames", "12x"}, "--frames needs a whole number from 1 to 1000000000, not \"12x\" (see --help)"},
        {{"--frames", "99999999999"},
         "--frames needs a whole number from 1 to 1000000000, not \"99999999999\" (see --help)"},
        {{"--capture", "d", "--every", "1000000001"},
         "--every needs a whole number from 1 to 1000000000, not \"1000000001\" (see --help)"},
        {{"--every", "5"}, "--every needs --capture (see --help)"},
        {{"--force"}, "--force needs --replay (see --help)"},
        {{"--headless"}, "--headless needs --replay or --frames (see --help)"},
        {{"--headless", "--trace", "t.csv"}, "--headless needs --replay or --frames (see --help)"},
        {{"--trace", "a.csv", "--trace", "b.csv"}, "--trace given twice (see --help)"},
        {{"--headless", "--headless", "--frames", "3"}, "--headless given twice (see --help)"},
        {{"--no-draw", "--frames", "3"}, "--no-draw needs --headless (see --help)"},
        {{"--headless", "--no-draw", "--frames", "3", "--capture", "d"},
         "--no-draw cannot be used with --capture (see --help)"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so nothing a refused line may have stored carries over to the next.
        Options options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error)) << c.message;
        // The whole text is compared, so rewording a message in the parser means changing its row
        // here too.
        EXPECT_EQ(error, c.message);
    }
}

} // namespace
