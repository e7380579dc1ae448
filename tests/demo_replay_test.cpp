// The shipped demo, Data/Demo.replay: the recording of tools/demo/route.replay
// made by scripts/record_demo.sh. It must hold the route's frame steps and
// the digest of the data this build generates (after a change to either,
// re-run the script), and playing it must take the player through the title
// screen into the level, through rings and onto the spring.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/options.h"
#include "app/settings.h"
#include "assets/file_bytes.h"
#include "assets/replay_file.h"
#include "tests/demo_run_folder.h"
#include "tests/game_reset.h"
#include "tests/replay_lines.h"
#include "game/objects.h"

namespace {

namespace fs = std::filesystem;

const std::string DEMO_FILE = std::string(ZEPHYRO_RUN_DIR) + "/Data/Demo.replay";
const std::string ROUTE_FILE = std::string(ZEPHYRO_SOURCE_DIR) + "/tools/demo/route.replay";
const char* const RERECORD = "; re-record it with: bash scripts/record_demo.sh";

// The fixed rings' slots in the object table, and where placed ones start.
constexpr int FIXED_RING_SLOTS[] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13};
constexpr int FIRST_PLACED_SLOT = 868;
// What a spring sets the vertical speed to; a jump sets 2.
constexpr const char* SPRING_SPEED_TEXT = "4";

Replay readReplayFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    Replay replay;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    EXPECT_TRUE(readReplay(bytes.data(), bytes.size(), path.c_str(), replay, error)) << error;
    return replay;
}

// Trace columns.
constexpr size_t COL_FRAME = 0;
constexpr size_t COL_MODE = 1;
constexpr size_t COL_VELOCITY_Y = 7;
constexpr size_t COL_FREE_FLY = 10;

TEST(DemoReplay, IsTheRecordingOfTheRouteWithADigest)
{
    const Replay demo = readReplayFile(DEMO_FILE);
    const Replay route = readReplayFile(ROUTE_FILE);
    EXPECT_TRUE(demo.hasDigest) << DEMO_FILE << " has no data line" << RERECORD;
    EXPECT_EQ(demo.start, REPLAY_START_TITLE);
    EXPECT_EQ(route.start, REPLAY_START_TITLE);
    const std::vector<std::string> demoLines = frameLines(demo);
    const std::vector<std::string> routeLines = frameLines(route);
    // About 40 s at 60 frame steps a second.
    EXPECT_EQ(routeLines.size(), 2400u);
    ASSERT_EQ(demoLines.size(), routeLines.size()) << RERECORD;
    for (size_t i = 0; i < routeLines.size(); i++)
        ASSERT_EQ(demoLines[i], routeLines[i]) << "frame step " << i + 1 << RERECORD;
}

// Plays the demo headless as a fresh process would, in a scratch run folder,
// with the trace and a recording; returns the status and the two files' text.
struct DemoRun {
    int status = -1;
    std::string trace;
    std::string record;
};

DemoRun playDemo(bool draw)
{
    const fs::path home = fs::current_path();
    const fs::path folder = enterScratchRunFolder("zephyro_demo_");

    Options options;
    options.replayPath = DEMO_FILE;
    options.tracePath = "demo.csv";
    options.recordPath = "demo.replay";
    options.headless = true;
    options.noDraw = !draw;
    DemoRun run;
    run.status = runApplication(options);
    run.trace = fileText("demo.csv");
    run.record = fileText("demo.replay");
    leaveRunFolder(home, folder);
    return run;
}

// Stepping without drawing is stepping: the whole demo (title screen, the
// level, free flight, placed rings) gives the drawn run's trace and
// recording byte for byte.
TEST(DemoReplay, StepsTheSameWithoutDrawing)
{
    const DemoRun drawn = playDemo(true);
    const DemoRun stepped = playDemo(false);
    resetWholeGame();
    resetSettings();
    resetAppState();
    ASSERT_EQ(drawn.status, EXIT_NORMAL) << DEMO_FILE << " does not play on this build's data" << RERECORD;
    ASSERT_EQ(stepped.status, EXIT_NORMAL);
    EXPECT_GT(drawn.trace.size(), 100000u);
    EXPECT_TRUE(drawn.trace == stepped.trace) << "the trace without drawing differs";
    EXPECT_FALSE(drawn.record.empty());
    EXPECT_TRUE(drawn.record == stepped.record) << "the recording without drawing differs";
}

// Only the steps matter here, so the demo is played without drawing (the
// test above shows that steps the same).
TEST(DemoReplay, PlaysIntoTheLevelThroughRingsOntoTheSpringWithThisData)
{
    const DemoRun run = playDemo(false);
    const int status = run.status;
    const std::vector<std::vector<std::string>> rows = traceRows(run.trace);

    // A digest that no longer matches the generated data is refused (64).
    ASSERT_EQ(status, EXIT_NORMAL) << DEMO_FILE << " does not play on this build's data" << RERECORD;
    ASSERT_EQ(rows.size(), 2400u);

    size_t firstGameRow = rows.size();
    size_t springHits = 0;
    size_t freeFlyRows = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        ASSERT_GT(rows[i].size(), COL_FREE_FLY) << "trace row " << i + 1;
        if (rows[i][COL_MODE] == "1" && firstGameRow == rows.size())
            firstGameRow = i;
        if (rows[i][COL_MODE] == "1" && rows[i][COL_VELOCITY_Y] == SPRING_SPEED_TEXT)
            springHits++;
        if (rows[i][COL_FREE_FLY] == "1")
            freeFlyRows++;
    }
    // The title screen's intro, logo flight and three menus come first.
    ASSERT_LT(firstGameRow, rows.size()) << "the demo never reached the level";
    EXPECT_GT(std::stoi(rows[firstGameRow][COL_FRAME]), 420);
    EXPECT_GE(springHits, 1u) << "the spring never threw the player up";
    EXPECT_GT(freeFlyRows, 0u) << "no free-fly segment";

    int fixedCollected = 0;
    for (int slot : FIXED_RING_SLOTS) {
        if (gameObjects[slot].type != OBJ_RING)
            fixedCollected++;
    }
    EXPECT_GE(fixedCollected, 3) << "rings of the level collected";
    // Free-fly placed a column of rings and the fall went through all of it.
    const int placed = placeCursor - FIRST_PLACED_SLOT + 1;
    EXPECT_GE(placed, 5);
    for (int slot = FIRST_PLACED_SLOT; slot <= placeCursor; slot++)
        EXPECT_NE(gameObjects[slot].type, OBJ_RING) << "placed ring in slot " << slot << " left standing";
    resetWholeGame();
    resetSettings();
    resetAppState();
}

} // namespace
