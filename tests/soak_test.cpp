// A long run of scripted random input across the title screen and the game,
// on the generated data in a real (offscreen) GL context: every frame must
// leave no GL error, and memory must stay flat once warmed up.
//
// Memory is sampled at each return to the title screen, with the driver
// idle: the heap's bytes in use (what a leak adds to) and the resident size
// after the heap's free pages are handed back. The raw resident size is no
// measure: it keeps the heap's high-water mark, which climbs with the most
// objects the driver has had to draw in one frame, and under
// AddressSanitizer it swings with the quarantine of freed blocks.
//
// 2,000 frames by default, so the suite stays quick; set
// ZEPHYRO_SOAK_FRAMES=20000 for the long run (best under the sanitizer build).
#ifdef _WIN32
#include <gtest/gtest.h>

TEST(Soak, RandomInputAcrossTitleAndGame)
{
    GTEST_SKIP() << "measures memory through /proc and glibc's mallinfo2: Linux only";
}
#else
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/app.h"
#include "game/game_frame.h"
#include "game/level.h"
#include "game/model.h"
#include "game/objects.h"
#include "render/gl.h"
#include "render/gl_state.h"
#include "render/scene.h"
#include "render/texture.h"
#include "tests/game_reset.h"
#include "tests/gl_context.h"
#include "tests/key_codes.h"
#include "tests/play_fixture.h"
#include "tests/temp_data_dir.h"
#include "title/title_screen.h"

namespace {

const std::filesystem::path RUN_DIR = ZEPHYRO_RUN_DIR;

constexpr int DEFAULT_FRAMES = 2000;
// Allowed growth of the heap in use after the warm-up. The fixed part is the
// GL driver's: its pools for a frame's geometry grow, once, to the largest
// frame drawn so far (5 MB in one step over 20,000 frames here). Over a
// 20,000-frame run a leak of 2 KB a frame exceeds it; LeakSanitizer reports
// unreachable blocks of any size.
constexpr double ALLOWED_BYTES_PER_FRAME = 128.0;
constexpr double SLACK_BYTES = 16.0 * 1024.0 * 1024.0;

int soakFrames()
{
    const char* value = std::getenv("ZEPHYRO_SOAK_FRAMES");
    if (!value)
        return DEFAULT_FRAMES;
    const int frames = std::atoi(value);
    return frames > 0 ? frames : DEFAULT_FRAMES;
}

int64_t residentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    long long size = 0;
    long long resident = -1;
    const int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return -1;
    return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// Bytes the allocator has handed out and not had back, so neither its free
// pages nor, under AddressSanitizer, its quarantine of freed blocks count.
int64_t heapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

struct MemorySample {
    int frame;
    int64_t heapInUse;
    int64_t resident;
};

// Taken with the driver idle and the heap's free pages handed back.
MemorySample sampleMemory(int frame)
{
    glFinish();
    malloc_trim(0);
    return {frame, heapBytesInUse(), residentBytes()};
}

double megabytes(int64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The first GL error since the last check, or GL_NO_ERROR; drains the queue
// so one fault is not reported again on every later frame.
GLenum takeGlError()
{
    const GLenum first = glGetError();
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

// What the event handler does for F2 and F4, sent through SDL's queue so the
// real handler runs.
void pushKey(SDL_Keycode key)
{
    SDL_Event event = keyDownEvent(key);
    SDL_PushEvent(&event);
}

class Soak : public GlTest {
protected:
    KeyState keys[512] = {};
    std::unique_ptr<ScopedWorkingDirectory> inRunDir;

    void SetUp() override
    {
        GlTest::SetUp();
        if (!std::filesystem::exists(RUN_DIR / "Data/Levels/TestZone/Act1.lmf"))
            GTEST_SKIP() << "no generated data in " << RUN_DIR;
        inRunDir = std::make_unique<ScopedWorkingDirectory>(RUN_DIR);
        resetWholeGame();
        resetAppState();
        installPlatformHooks();
        // F4 then toggles full screen on the test's window, and frames are
        // presented to it, as in the game.
        mainWindow = context_.window();
        ASSERT_TRUE(initGraphics());
        ASSERT_TRUE(loadAssets()) << dataErrorMessage();
        ASSERT_TRUE(loadLevel(START_LEVEL)) << dataErrorMessage();
        loadLevelTextures();
        loadMenuTextTexture();
        ASSERT_FALSE(hasDataError()) << dataErrorMessage();
        keyboardState = keys;
    }

    void TearDown() override
    {
        keyboardState = nullptr;
        resetWholeGame();
        resetAppState();
        inRunDir.reset();
        GlTest::TearDown();
    }
};

TEST_F(Soak, RandomInputAcrossTitleAndGame)
{
    const int frames = soakFrames();
    // Warm once a quarter of the run is done and every path (the game, F2
    // back from it, a full-screen round trip) has been taken once.
    const int minimumWarmUp = frames / 4;
    std::mt19937 random(20261213u);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p; };

    int titleFrames = 0;
    int gameEntries = 0;
    int f2Presses = 0;
    int f4Presses = 0;
    int flyToggles = 0;
    int placements = 0;
    int heldArrow = -1;
    // F4 comes in pairs, the second some frames after the first, so the
    // window is back in its own size whenever memory is measured.
    int fullScreenFramesLeft = 0;
    bool backFromGame = false;
    int tableFullFrame = -1;
    int32_t previousMode = MODE_TITLE;
    int warmUpFrame = -1;
    std::vector<MemorySample> samples;
    const int arrows[4] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    // The first F4 of a pair, with chance p, unless a pair is under way.
    auto startFullScreenPair = [&](double p) {
        if (fullScreenFramesLeft != 0 || !chance(p))
            return;
        pushKey(SDLK_F4);
        ++f4Presses;
        fullScreenFramesLeft = 20 + static_cast<int>(random() % 100);
    };
    const auto started = std::chrono::steady_clock::now();

    for (int frame = 0; frame < frames; ++frame) {
        // Edge-triggered buttons need a frame up between presses.
        for (int key : {KEY_RETURN, KEY_LCTRL, KEY_LSHIFT, KEY_Z, KEY_X})
            keys[key] = 0;
        if (heldArrow >= 0 && chance(0.08)) {
            keys[heldArrow] = 0;
            heldArrow = -1;
        }
        if (heldArrow < 0 && chance(0.2)) {
            heldArrow = arrows[random() % 4];
            keys[heldArrow] = 1;
        }

        if (gameMode == MODE_TITLE) {
            ++titleFrames;
            // Up more often than down keeps the menus near their first entry,
            // which leads on to the game; the idle entry waits for F2.
            if (heldArrow == KEY_DOWN && chance(0.3)) {
                keys[KEY_DOWN] = 0;
                heldArrow = -1;
            }
            if (chance(0.15))
                keys[KEY_RETURN] = 1;
            startFullScreenPair(0.004);
            if (titleState == TITLE_IDLE || titleFrames > 1500 || chance(0.0005)) {
                pushKey(SDLK_F2);
                ++f2Presses;
                titleFrames = 0;
            }
        } else {
            titleFrames = 0;
            const bool flying = freeFlyMode != 0;
            if (chance(0.01)) {
                keys[KEY_LSHIFT] = 1;
                ++flyToggles;
            } else if (flying && chance(0.5)) {
                keys[chance(0.6) ? KEY_X : KEY_LCTRL] = 1;
                ++placements;
            } else if (!flying && chance(0.05)) {
                keys[KEY_LCTRL] = 1;
            }
            if (chance(0.03))
                keys[KEY_Z] = 1;
            if (chance(0.003))
                keys[KEY_RETURN] = 1;
            startFullScreenPair(0.002);
            if (chance(0.0025)) {
                pushKey(SDLK_F2);
                ++f2Presses;
                backFromGame = true;
            }
        }

        // The second press of a pair, due now or because the run ends.
        if (fullScreenFramesLeft > 0 && (--fullScreenFramesLeft == 0 || frame + 1 == frames)) {
            pushKey(SDLK_F4);
            ++f4Presses;
            fullScreenFramesLeft = 0;
        }
        handlePendingEvents();
        const int32_t modeBefore = gameMode;
        runFrame();
        if (modeBefore == MODE_TITLE && gameMode == MODE_GAME)
            ++gameEntries;

        // A window's swap hands the frame to the driver; the offscreen
        // driver's does not, and would let queued frames pile up.
        glFinish();
        const GLenum error = takeGlError();
        ASSERT_EQ(error, static_cast<GLenum>(GL_NO_ERROR))
            << "GL error 0x" << std::hex << error << std::dec << " after frame " << frame << " (mode " << gameMode
            << ", title state " << titleState << ")";
        ASSERT_FALSE(hasDataError()) << "frame " << frame << ": " << dataErrorMessage();

        if (tableFullFrame < 0 && placeCursor == MAX_OBJECTS - 1)
            tableFullFrame = frame;
        if (warmUpFrame < 0 && frame + 1 >= minimumWarmUp && backFromGame && f4Presses >= 2)
            warmUpFrame = frame;
        if (warmUpFrame >= 0 && previousMode == MODE_GAME && gameMode == MODE_TITLE && fullScreenFramesLeft == 0)
            samples.push_back(sampleMemory(frame));
        previousMode = gameMode;
    }

    // The last sample, too, on the title screen after a return from the game.
    if (gameMode == MODE_GAME) {
        pushKey(SDLK_F2);
        handlePendingEvents();
        titleFrame();
        ASSERT_EQ(takeGlError(), static_cast<GLenum>(GL_NO_ERROR)) << "after the closing F2";
    }
    samples.push_back(sampleMemory(frames));

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %d frames in %.1f s; %d game entries, %d F2, %d F4, %d fly toggles, %d placements; "
                "table of placed objects full at frame %d\n",
                frames, seconds, gameEntries, f2Presses, f4Presses, flyToggles, placements, tableFullFrame);
    for (const MemorySample& sample : samples)
        std::printf("soak: frame %6d: heap in use %8.2f MB, resident %8.2f MB\n", sample.frame,
                    megabytes(sample.heapInUse), megabytes(sample.resident));

    // The script must really have covered both screens and the switches.
    EXPECT_GE(gameEntries, frames / 1000);
    EXPECT_GE(f2Presses, frames / 1000);
    EXPECT_GE(f4Presses, 2);
    EXPECT_GE(flyToggles, frames / 500);
    EXPECT_GE(placements, frames / 20);
    ASSERT_GE(samples.size(), 2u) << "the run never warmed up (or memory could not be read); " << gameEntries
                                  << " game entries, " << f4Presses << " F4 presses";
    ASSERT_GT(samples.front().resident, 0) << "/proc/self/statm is unreadable";

    const MemorySample& first = samples.front();
    const MemorySample& last = samples.back();
    const double growth = static_cast<double>(last.heapInUse - first.heapInUse);
    const int measured = last.frame - first.frame;
    std::printf("soak: heap in use grew by %.1f KB over %d frames after the warm-up (%.1f B/frame)\n",
                growth / 1024.0, measured, growth / measured);
    EXPECT_LT(growth, SLACK_BYTES + ALLOWED_BYTES_PER_FRAME * measured)
        << "the heap in use grew by " << growth / 1024.0 << " KB over " << measured << " frames";
}

} // namespace
#endif
