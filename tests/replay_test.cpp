// Golden replay: a fixed 600-frame input script played headless on the
// generated level with the generated character, traced every 10 frames and
// compared exactly with tests/data/replay_trace.txt.
//
// Any change to the simulation (or to the generated level or character)
// shows up here as a diff. When the change is intended, regenerate the golden
// file deliberately and review its diff before committing it:
//
//     ZEPHYRO_UPDATE_GOLDEN=1 ./tests/zephyro_tests --gtest_filter='GoldenReplay.*'
//
// (run from the build folder). Without that variable the test only compares.
// ZEPHYRO_REPLAY_VERBOSE=1 prints the trace line of every frame, which helps
// when changing the input script.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "assets/tmf.h"
#include "game/level.h"
#include "game/model.h"
#include "modding/data_file.h"
#include "play_fixture.h"

namespace {

const std::string DATA_DIR = std::string(ZEPHYRO_RUN_DIR) + "/Data/";
const std::string INPUT_FILE = std::string(ZEPHYRO_SOURCE_DIR) + "/tests/data/replay_input.txt";
// Lies in the source tree rather than the run folder, so an update run rewrites the copy that gets
// committed.
const std::string GOLDEN_FILE = std::string(ZEPHYRO_SOURCE_DIR) + "/tests/data/replay_trace.txt";
// The frame counts in the input script must add up to exactly this, or the test stops before
// playing anything.
constexpr int REPLAY_FRAMES = 600;
// With 600 frames this gives 60 trace lines. Changing it changes which frames are traced, so the
// golden file must be regenerated with it.
constexpr int TRACE_EVERY = 10;

// One line of the script: the scancodes in keys stay held for all of frames, and an empty list
// means nothing is held.
struct ScriptStep {
    int frames = 0;
    std::vector<int> keys;
};

// Names match exactly, including case. On an unknown name scancode is left untouched, so use it
// only when the result is true.
bool keyByName(const std::string& name, int& scancode)
{
    const struct {
        const char* name;
        int scancode;
    } names[] = {
        {"left", KEY_LEFT}, {"right", KEY_RIGHT}, {"up", KEY_UP}, {"down", KEY_DOWN}, {"start", KEY_RETURN},
        {"a", KEY_LCTRL},       {"b", KEY_LSHIFT},         {"c", KEY_Z},   {"d", KEY_X},
    };
    for (const auto& entry : names) {
        if (name == entry.name) {
            scancode = entry.scancode;
            return true;
        }
    }
    return false;
}

// Each line: a frame count, then the keys held for those frames ("-" for
// none); "#" starts a comment.
bool readScript(std::vector<ScriptStep>& steps, std::string& error)
{
    std::ifstream in(INPUT_FILE);
    if (!in) {
        error = "cannot open " + INPUT_FILE;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number in an error message is the one an editor shows.
        ++lineNumber;
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        ScriptStep step;
        // Blank and comment-only lines hold no number to read and end up here.
        if (!(words >> step.frames)) {
            continue;
        }
        std::string word;
        while (words >> word) {
            int scancode = 0;
            // "30 -" becomes a step of 30 frames with an empty key list.
            if (word == "-") {
                continue;
            }
            if (!keyByName(word, scancode)) {
                error = INPUT_FILE + ":" + std::to_string(lineNumber) + ": unknown key " + word;
                return false;
            }
            step.keys.push_back(scancode);
        }
        steps.push_back(step);
    }
    return true;
}

// Records the reader's error as a test failure and returns false; the caller's ASSERT_TRUE then
// ends the test.
bool loadCharacterModel(Model& model)
{
    std::vector<uint8_t> bytes;
    std::string error;
    TmfModel file;
    const std::string name = DATA_DIR + "Characters/Kivra.tmf";
    if (!readDataFile(name.c_str(), bytes, error) || !readTmf(bytes.data(), bytes.size(), name.c_str(), file, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    model.vertices = file.vertices;
    model.vertexCount = static_cast<uint16_t>(file.vertices.size());
    // Added after vertexCount is taken, so the vector holds one element more than the count says.
    model.vertices.push_back(ModelVertex{});
    model.indices = file.indices;
    model.indexCount = static_cast<uint16_t>(file.indices.size());
    return true;
}

int countObjects(uint8_t type)
{
    int count = 0;
    for (const GameObject& slot : gameObjects) {
        // A slot whose active is zero or below is passed over, whatever type it still holds.
        count += slot.active > 0 && slot.type == type ? 1 : 0;
    }
    return count;
}

// Nine significant digits are enough to tell any two different floats apart, so comparing the text
// is as strict as comparing the values.
std::string traceLine(int frame)
{
    const CharacterAnimation& a = characterAnimation;
    char line[400];
    std::snprintf(line, sizeof line,
                  "%3d pos %.9g %.9g %.9g speed %.9g dir %d air %d fly %d anim %d:%d>%d:%d sub %d rings %d sparkles %d "
                  "springs %d cam %.9g %.9g %.9g yaw %.9g",
                  frame, static_cast<double>(player.x), static_cast<double>(player.y), static_cast<double>(player.z),
                  static_cast<double>(player.speed), player.direction, player.airborne, freeFlyMode, a.fromClip,
                  a.fromPos, a.toClip, a.toPos, a.subStep, countObjects(OBJ_RING), countObjects(OBJ_SPARKLE),
                  countObjects(OBJ_SPRING), static_cast<double>(camera.x), static_cast<double>(camera.y),
                  static_cast<double>(camera.z), static_cast<double>(camera.yaw));
    return line;
}

// A file that cannot be opened gives an empty list, which the caller has to check for.
std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string describeDifferences(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    std::string report;
    size_t count = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < count; ++i) {
        // The conditional makes a temporary string, which the reference keeps alive until the end
        // of this iteration.
        const std::string& want = i < expected.size() ? expected[i] : "(missing)";
        const std::string& got = i < actual.size() ? actual[i] : "(missing)";
        if (want != got) {
            report += "line " + std::to_string(i + 1) + "\n  - " + want + "\n  + " + got + "\n";
        }
    }
    return report;
}

class GoldenReplay : public PlayTest {
protected:
    // Simulation and app state are global. Resetting them here also covers a test body that a
    // failed ASSERT left early.
    void TearDown() override
    {
        PlayTest::TearDown();
        resetGameState();
        resetAppState();
    }
};

TEST_F(GoldenReplay, SixHundredFramesMatchTheRecordedTrace)
{
    std::vector<ScriptStep> script;
    std::string error;
    ASSERT_TRUE(readScript(script, error)) << error;
    int total = 0;
    for (const ScriptStep& step : script) {
        total += step.frames;
    }
    ASSERT_EQ(total, REPLAY_FRAMES);

    // What start-up and the first in-game frame set up.
    ASSERT_TRUE(loadCharacterModel(characterRestModel));
    // Both models are filled from the same file, each with its own copy of the vertices and
    // indices.
    ASSERT_TRUE(loadCharacterModel(characterPosedModel));
    ASSERT_TRUE(loadAnimation((DATA_DIR + "Characters/Kivra.ani").c_str())) << dataErrorMessage();
    prepareAnimation();
    startCharacterPlayback();
    ASSERT_TRUE(loadLevel((DATA_DIR + "Levels/TestZone/Act1.lmf").c_str())) << dataErrorMessage();
    // The game's first frame only sets up: the camera and the fixed objects.
    resetGameFrame();
    runGameFrame();

    const bool verbose = std::getenv("ZEPHYRO_REPLAY_VERBOSE") != nullptr;
    std::vector<std::string> trace;
    // The set-up frame above is not counted, so frame 1 is the first one played with scripted
    // keys.
    int frame = 0;
    for (const ScriptStep& step : script) {
        // Keys never carry over from the step before. One named in both steps is held again before
        // the next frame runs.
        releaseAll();
        for (int key : step.keys) {
            hold(key);
        }
        for (int i = 0; i < step.frames; ++i) {
            runGameFrame();
            ++frame;
            if (verbose) {
                std::printf("%s\n", traceLine(frame).c_str());
            }
            // The count runs on across steps: after a step of 7 frames, the first trace falls on
            // the third frame of the next. The last is frame 600.
            if (frame % TRACE_EVERY == 0) {
                trace.push_back(traceLine(frame));
            }
        }
    }

    const char* update = std::getenv("ZEPHYRO_UPDATE_GOLDEN");
    // Only the value "1" updates, whereas the verbose switch works with any value, even an empty
    // one.
    if (update && std::string(update) == "1") {
        // Opening empties the old file, and the stream closes at the end of this block, before the
        // file is read back below.
        std::ofstream out(GOLDEN_FILE);
        for (const std::string& line : trace) {
            out << line << '\n';
        }
        ASSERT_TRUE(out.good()) << "cannot write " << GOLDEN_FILE;
        std::printf("rewrote %s\n", GOLDEN_FILE.c_str());
    }

    // An update run goes through this comparison too, against the file it has just written.
    std::vector<std::string> golden = readLines(GOLDEN_FILE);
    ASSERT_FALSE(golden.empty()) << "missing golden trace " << GOLDEN_FILE;
    EXPECT_TRUE(golden == trace) << "trace differs from " << GOLDEN_FILE << " (- golden, + now):\n"
                                 << describeDifferences(golden, trace);
}

} // namespace
