// Golden frames of the title screen drawn from the generated data. A frame is
// compared with its checked-in PNG under tests/golden/ with a tolerance, so a
// different Mesa build may move a few pixels a little. To accept new frames
// deliberately, run with ZEPHYRO_UPDATE_GOLDEN=1; nothing rewrites them
// otherwise. Every frame is also written to the test output folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/buttons.h"
#include "game/animation.h"
#include "game/model.h"
#include "render/gl_state.h"
#include "render/texture.h"
#include "tests/gl_context.h"
#include "tests/key_codes.h"
#include "tests/png_file.h"
#include "tests/temp_data_dir.h"
#include "title/title_screen.h"

namespace fs = std::filesystem;

namespace {

// A channel may differ by this much before a pixel counts as changed...
constexpr int CHANNEL_TOLERANCE = 12;
// ...and this share of the pixels may change.
constexpr double CHANGED_SHARE = 0.002;

class TitleGolden : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        workingDirectory_ = std::make_unique<ScopedWorkingDirectory>(ZEPHYRO_RUN_DIR);
        ASSERT_TRUE(fs::exists("Data/Title/MText.png")) << "the generated data is missing from " << ZEPHYRO_RUN_DIR;
        resetTitleState();
        resetButtonLatches();
        resetAnimation();
        keyboardState = keys_;
        initGraphics();
        // The game's start-up list: the logo and background among the rest.
        ASSERT_TRUE(loadAssets());
        loadMenuTextTexture();
        ASSERT_TRUE(textures[TEX_MENU_TEXT]);
        ASSERT_TRUE(textures[TEX_LOGO]);
        ASSERT_TRUE(textures[TEX_BACKGROUND]);
    }

    void TearDown() override
    {
        keyboardState = nullptr;
        resetTitleState();
        resetButtonLatches();
        resetModels();
        resetAnimation();
        workingDirectory_.reset();
        GlTest::TearDown();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            titleFrame();
    }

    void tap(int key)
    {
        keys_[key] = 1;
        titleFrame();
        keys_[key] = 0;
        titleFrame();
    }

    // Compares the frame just drawn with tests/golden/<name>.png.
    void expectGolden(const std::string& name)
    {
        const Frame frame = readFrame();
        ASSERT_TRUE(writePng(frame, testOutputPath(name + ".png")));
        const fs::path golden = fs::path(ZEPHYRO_SOURCE_DIR) / "tests/golden" / (name + ".png");
        const char* update = std::getenv("ZEPHYRO_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            fs::create_directories(golden.parent_path());
            ASSERT_TRUE(writePng(frame, golden.string()));
            return;
        }
        const RgbaImage image = readPngFile(golden.string());
        ASSERT_GT(image.width, 0) << golden << " is missing; run with ZEPHYRO_UPDATE_GOLDEN=1 to create it";
        const int width = image.width;
        const int height = image.height;
        const uint8_t* expected = image.pixels.data();
        ASSERT_EQ(width, frame.width);
        ASSERT_EQ(height, frame.height);
        size_t changed = 0;
        int worst = 0;
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t p = 0; p < pixels; ++p) {
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(int(frame.rgba[p * 4 + c]) - int(expected[p * 4 + c])));
            worst = std::max(worst, difference);
            if (difference > CHANNEL_TOLERANCE)
                ++changed;
        }
        EXPECT_LE(static_cast<double>(changed), CHANGED_SHARE * static_cast<double>(pixels))
            << name << ": " << changed << " of " << pixels << " pixels differ (worst channel by " << worst
            << "); see " << testOutputPath(name + ".png");
    }

    void toMenu()
    {
        frames(240 + 180);
        ASSERT_EQ(titleState, TITLE_MENU);
    }

    KeyState keys_[512] = {};
    std::unique_ptr<ScopedWorkingDirectory> workingDirectory_;
};

} // namespace

TEST_F(TitleGolden, IntroFadesToWhite)
{
    frames(210);
    ASSERT_EQ(titleState, TITLE_INTRO);
    expectGolden("title_intro_fade");
}

TEST_F(TitleGolden, LogoFliesInOverTheBackground)
{
    frames(240 + 70);
    ASSERT_EQ(titleState, TITLE_LOGO);
    expectGolden("title_logo_flight");
}

TEST_F(TitleGolden, MainMenu)
{
    toMenu();
    tap(KEY_DOWN);
    expectGolden("title_main_menu");
}

TEST_F(TitleGolden, CharacterList)
{
    toMenu();
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_CHARACTERS);
    expectGolden("title_character_list");
}

TEST_F(TitleGolden, ScrollingZoneList)
{
    toMenu();
    tap(KEY_RETURN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_ZONES);
    ASSERT_GT(titleList.count, SCROLL_WINDOW_ROWS) << "the zone list should be long enough to scroll";
    // The selection mid-list and the window settled on it: the flagged entry
    // above it bright, rows fading out past both edges.
    for (int i = 0; i < 16; ++i)
        tap(KEY_DOWN);
    frames(150);
    ASSERT_EQ(listScroll, 100);
    expectGolden("title_zone_list");
}

TEST_F(TitleGolden, DebugMenu)
{
    toMenu();
    for (int i = 0; i < 3; ++i)
        tap(KEY_DOWN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_DEBUG_MENU);
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    tap(KEY_RIGHT);
    expectGolden("title_debug_menu");
}
