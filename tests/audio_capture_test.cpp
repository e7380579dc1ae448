// The sound a replay captures: --capture writes audio.wav for every frame
// step; two runs give the same bytes; the effects start on the steps of the
// events the rules of the game give (worked out here from the trace and the
// replay's buttons); both volumes at 0 give digital silence; a mod's sound
// replaces the game's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/audio_mix.h"
#include "app/options.h"
#include "app/settings.h"
#include "assets/file_bytes.h"
#include "assets/replay_file.h"
#include "assets/wav.h"
#include "game/step_events.h"
#include "tests/demo_run_folder.h"
#include "tests/game_reset.h"
#include "tests/replay_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string DEMO_FILE = std::string(ZEPHYRO_RUN_DIR) + "/Data/Demo.replay";
const fs::path DATA_DIR = fs::path(ZEPHYRO_RUN_DIR) / "Data";
constexpr size_t DEMO_STEPS = 2400;
constexpr uint32_t STEP_FRAMES = MIX_RATE / 60;
// The title's intro and logo flight, before any menu.
constexpr size_t INTRO_AND_LOGO_STEPS = 420;

struct Captured {
    int status = -1;
    std::vector<uint8_t> wav;
    std::vector<std::vector<double>> trace;
};

std::vector<std::vector<double>> readTrace(const fs::path& path)
{
    std::vector<std::vector<double>> rows;
    for (const std::vector<std::string>& cells : traceRows(fileText(path))) {
        std::vector<double> fields;
        for (const std::string& cell : cells)
            fields.push_back(std::stod(cell));
        rows.push_back(fields);
    }
    return rows;
}

// Plays the demo headless in a fresh folder with `audioIni` (none when
// empty) and, with `modSound`, a mod that replaces `modName`.
Captured captureDemo(const std::string& audioIni, const std::string& modName = "",
                     const std::vector<uint8_t>& modSound = {})
{
    const fs::path home = fs::current_path();
    const fs::path folder = enterScratchRunFolder("zephyro_audio_");
    if (!audioIni.empty())
        std::ofstream(folder / "audio.ini") << audioIni;
    if (!modName.empty()) {
        const fs::path file = folder / "mods" / "Loud" / modName;
        fs::create_directories(file.parent_path());
        std::ofstream(folder / "mods" / "Loud" / "mod.ini") << "Name=Loud\n";
        std::ofstream(folder / "mods" / "modconfig.ini") << "[mods]\nLoud=true\n";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(modSound.data()),
                                                    static_cast<std::streamsize>(modSound.size()));
    }

    Options options;
    options.replayPath = DEMO_FILE;
    options.tracePath = "demo.csv";
    options.captureDir = "shots";
    // Pictures only at the end: the sound covers every step whatever this is.
    options.captureEvery = 100000;
    options.headless = true;
    options.force = !modName.empty();
    Captured captured;
    captured.status = runApplication(options);
    std::string error;
    readFileBytes("shots/audio.wav", captured.wav, error);
    captured.trace = readTrace("demo.csv");
    leaveRunFolder(home, folder);
    return captured;
}

std::vector<int16_t> samplesOf(const std::vector<uint8_t>& wav)
{
    PcmSound sound;
    std::string error;
    EXPECT_TRUE(readWav(wav.data(), wav.size(), "audio.wav", sound, error)) << error;
    EXPECT_EQ(sound.sampleRate, MIX_RATE);
    EXPECT_EQ(sound.channels, MIX_CHANNELS);
    return sound.samples;
}

// Trace columns.
constexpr size_t COL_MODE = 1, COL_X = 2, COL_Y = 3, COL_Z = 4, COL_VELOCITY_Y = 7, COL_AIRBORNE = 8,
                 COL_FREE_FLY = 10;

bool holds(const std::string& line, const std::string& button)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (word == button)
            return true;
    }
    return false;
}

struct Ring {
    double x, y, z;
    bool collected;
};

// The events of each step of the demo, from the rules of the game: what the
// trace shows the player doing and the buttons the replay presses.
std::vector<uint16_t> eventsByTheRules(const std::vector<std::vector<double>>& trace,
                                       const std::vector<std::string>& lines)
{
    // The fixed rings: a row of six along x and a row of four along z.
    std::vector<Ring> rings;
    for (int i = 0; i <= 5; ++i)
        rings.push_back({-8.0 * i - 10.0, 5.0, -20.0, false});
    for (int i = 10; i <= 13; ++i)
        rings.push_back({-50.0, 12.0, 8.0 * i - 60.0, false});

    std::vector<uint16_t> events(trace.size(), 0);
    bool gameSetUp = false;
    for (size_t i = 0; i < trace.size(); ++i) {
        const std::vector<double>& row = trace[i];
        const auto pressed = [&](const char* button) {
            return holds(lines[i], button) && (i == 0 || !holds(lines[i - 1], button));
        };
        if (row[COL_MODE] == 0) {
            // Each Return of the demo in a menu leads on to the next screen.
            if (i >= INTRO_AND_LOGO_STEPS && pressed("Return"))
                events[i] |= EVENT_MENU_CONFIRM;
            continue;
        }
        // The first game step only sets the level up.
        if (!gameSetUp) {
            gameSetUp = true;
            continue;
        }
        const std::vector<double>& before = trace[i - 1];
        const bool flying = before[COL_FREE_FLY] == 1;
        if (flying && (pressed("LCtrl") || pressed("X"))) {
            events[i] |= EVENT_PLACE;
            if (pressed("X"))
                rings.push_back({row[COL_X], row[COL_Y] + 4.0, row[COL_Z], false});
        }
        // Physics and objects do not run in free-fly.
        if (row[COL_FREE_FLY] == 1)
            continue;
        if (before[COL_AIRBORNE] == 0 && row[COL_AIRBORNE] == 1 && row[COL_VELOCITY_Y] == 2.0)
            events[i] |= EVENT_JUMP;
        if (before[COL_AIRBORNE] == 1 && row[COL_AIRBORNE] == 0)
            events[i] |= EVENT_LANDING;
        // Thrown at 4 by a touch, not while rising from the last throw.
        if (row[COL_VELOCITY_Y] == 4.0 && before[COL_VELOCITY_Y] < 3.0)
            events[i] |= EVENT_SPRING;
        // A ring is collected within 6 units of a point 3.5 above the feet
        // on the ground, 4 in the air.
        // The probe is chosen before the move: the ground's from the ground
        // (kept when the ground is lost), the air's once off it.
        const double lift = before[COL_AIRBORNE] == 0 && !(events[i] & EVENT_JUMP) ? 3.5 : 4.0;
        for (Ring& ring : rings) {
            const double dx = ring.x - row[COL_X];
            const double dy = ring.y - (row[COL_Y] + lift);
            const double dz = ring.z - row[COL_Z];
            if (!ring.collected && dx * dx + dy * dy + dz * dz < 36.0) {
                ring.collected = true;
                events[i] |= EVENT_RING;
            }
        }
    }
    return events;
}

PcmSound loadEffect(const fs::path& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    PcmSound sound;
    EXPECT_TRUE(readFileBytes(path.string(), bytes, error)) << error;
    EXPECT_TRUE(readWav(bytes.data(), bytes.size(), path.string().c_str(), sound, error)) << error;
    return toMixFormat(sound);
}

// The effects alone, started on the given steps, as the mixer gives them.
std::vector<int16_t> effectsOnSteps(const std::vector<uint16_t>& events, const PcmSound (&sounds)[EFFECT_COUNT])
{
    Mixer mixer;
    for (int effect = 0; effect < EFFECT_COUNT; ++effect)
        mixer.effects[effect] = &sounds[effect];
    std::vector<int16_t> samples(events.size() * STEP_FRAMES * 2);
    for (size_t step = 0; step < events.size(); ++step) {
        for (int bit = 0; bit < STEP_EVENT_COUNT; ++bit) {
            if (events[step] & (1u << bit))
                startEffect(mixer, static_cast<SoundEffect>(bit));
        }
        mixFrames(mixer, samples.data() + step * STEP_FRAMES * 2, STEP_FRAMES);
    }
    return samples;
}

// The first step whose samples differ, or -1.
long firstDifferentStep(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            return static_cast<long>(i / (STEP_FRAMES * 2)) + 1;
    }
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()) / (STEP_FRAMES * 2)) + 1;
}

class AudioCapture : public ::testing::Test {
protected:
    void TearDown() override { resetAppState(); }
};

TEST_F(AudioCapture, TheDemoGivesTheSameSoundTwiceWithMusicUnderTheTitleAndTheLevel)
{
    const Captured first = captureDemo("");
    const Captured second = captureDemo("");
    ASSERT_EQ(first.status, EXIT_NORMAL);
    ASSERT_EQ(first.trace.size(), DEMO_STEPS);
    ASSERT_FALSE(first.wav.empty()) << "no audio.wav in the capture folder";
    EXPECT_TRUE(first.wav == second.wav) << "two runs of the demo gave different audio.wav files";
    const std::vector<int16_t> samples = samplesOf(first.wav);
    ASSERT_EQ(samples.size(), DEMO_STEPS * STEP_FRAMES * 2) << "800 frames for each of the 2400 steps";

    // Music all the way: every second of the title and of the level has sound.
    for (size_t at = 0; at < DEMO_STEPS / 60; ++at) {
        int peak = 0;
        for (size_t i = at * MIX_RATE * 2; i < (at + 1) * MIX_RATE * 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        EXPECT_GT(peak, 2000) << "second " << at << " is (nearly) silent";
    }
}

TEST_F(AudioCapture, EffectsStartOnTheStepsOfTheirEvents)
{
    const Captured captured = captureDemo("[Audio]\nMusicVolume=0\nEffectsVolume=100\n");
    ASSERT_EQ(captured.status, EXIT_NORMAL);
    ASSERT_EQ(captured.trace.size(), DEMO_STEPS);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(readFileBytes(DEMO_FILE, bytes, error)) << error;
    Replay replay;
    ASSERT_TRUE(readReplay(bytes.data(), bytes.size(), DEMO_FILE.c_str(), replay, error)) << error;
    const std::vector<uint16_t> events = eventsByTheRules(captured.trace, frameLines(replay));

    // The demo has every game event but the pause, and the menu's confirms.
    for (uint16_t event : {EVENT_RING, EVENT_SPRING, EVENT_JUMP, EVENT_LANDING, EVENT_PLACE, EVENT_MENU_CONFIRM}) {
        int count = 0;
        for (uint16_t fired : events)
            count += (fired & event) != 0;
        EXPECT_GT(count, 0) << "the demo has no event " << event;
    }
    PcmSound sounds[EFFECT_COUNT];
    for (int effect = 0; effect < EFFECT_COUNT; ++effect)
        sounds[effect] = loadEffect(fs::path(ZEPHYRO_RUN_DIR) / SOUND_EFFECT_FILES[effect]);
    const std::vector<int16_t> expected = effectsOnSteps(events, sounds);
    const std::vector<int16_t> heard = samplesOf(captured.wav);
    EXPECT_EQ(firstDifferentStep(heard, expected), -1) << "the captured effects differ from the events' from this step";
}

TEST_F(AudioCapture, BothVolumesAtZeroGiveDigitalSilence)
{
    const Captured captured = captureDemo("[Audio]\nMusicVolume=0\nEffectsVolume=0\n");
    ASSERT_EQ(captured.status, EXIT_NORMAL);
    const std::vector<int16_t> samples = samplesOf(captured.wav);
    ASSERT_EQ(samples.size(), DEMO_STEPS * STEP_FRAMES * 2);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), int16_t{0}), static_cast<long>(samples.size()));
}

TEST_F(AudioCapture, AModsSoundIsTheOneHeard)
{
    // A jump of our own: a short square wave at 8000.
    PcmSound jump;
    jump.sampleRate = MIX_RATE;
    jump.channels = 1;
    for (int i = 0; i < 2400; ++i)
        jump.samples.push_back(static_cast<int16_t>((i / 60) % 2 == 0 ? 8000 : -8000));
    const Captured game = captureDemo("[Audio]\nMusicVolume=0\n");
    const Captured modded = captureDemo("[Audio]\nMusicVolume=0\n", "Data/Sounds/jump.WAV", writeWav(jump));
    ASSERT_EQ(game.status, EXIT_NORMAL);
    ASSERT_EQ(modded.status, EXIT_NORMAL);
    const std::vector<int16_t> heard = samplesOf(modded.wav);
    const std::vector<int16_t> original = samplesOf(game.wav);
    ASSERT_EQ(heard.size(), original.size());

    // Where the game's jump sounds the mod's sounds instead: the difference
    // of the two captures is the mod's jump less the game's, at the jumps.
    std::vector<uint16_t> jumps(DEMO_STEPS, 0);
    size_t jumpCount = 0;
    const std::vector<std::vector<double>>& trace = game.trace;
    for (size_t i = 1; i < trace.size(); ++i) {
        if (trace[i][COL_MODE] == 1 && trace[i][COL_FREE_FLY] == 0 && trace[i - 1][COL_AIRBORNE] == 0 &&
            trace[i][COL_AIRBORNE] == 1 && trace[i][COL_VELOCITY_Y] == 2.0) {
            jumps[i] = EVENT_JUMP;
            jumpCount++;
        }
    }
    ASSERT_GT(jumpCount, 0u);
    PcmSound onlyMod[EFFECT_COUNT];
    PcmSound onlyGame[EFFECT_COUNT];
    onlyMod[EFFECT_JUMP] = toMixFormat(jump);
    onlyGame[EFFECT_JUMP] = loadEffect(DATA_DIR / "Sounds/Jump.wav");
    const std::vector<int16_t> modJumps = effectsOnSteps(jumps, onlyMod);
    const std::vector<int16_t> gameJumps = effectsOnSteps(jumps, onlyGame);
    size_t compared = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        // Away from clipping the mix is a plain sum.
        if (std::abs(heard[i]) > 30000 || std::abs(original[i]) > 30000)
            continue;
        ASSERT_EQ(heard[i] - original[i], modJumps[i] - gameJumps[i]) << "sample " << i;
        compared++;
    }
    EXPECT_GT(compared, heard.size() * 9 / 10);
    EXPECT_FALSE(heard == original);
}

} // namespace
