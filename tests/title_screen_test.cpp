// The title state machine frame by frame, driven through a keyboard array the
// test owns. Runs inside the offscreen GL context so every state draws for real.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/buttons.h"
#include "game/animation.h"
#include "tests/gl_context.h"
#include "tests/key_codes.h"
#include "tests/step_scripts.h"
#include "tests/temp_data_dir.h"
#include "title/title_screen.h"

namespace {


std::vector<uint8_t> glyphsOf(const char* text)
{
    return toGlyphs(text).glyphs;
}

std::vector<uint8_t> entry(int32_t index)
{
    if (index < 0 || index >= titleList.count)
        return {};
    return titleList.items[static_cast<size_t>(index)].glyphs;
}

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class TitleScreen : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        runDir_ = std::make_unique<TempDataDir>();
        std::string zones;
        for (int i = 0; i < 20; ++i)
            zones += "ZONE " + std::to_string(i) + "^^^" + (i % 5 == 0 ? "1" : "0") + "^\r\n";
        runDir_->write("Data/Title/Zones.mdf", bytesOf(zones));
        runDir_->write("Data/Title/Characters.mdf", bytesOf("KIVRA^^^1^\r\nTOMO^\r\n"));
        resetTitleState();
        resetButtonLatches();
        resetAnimation();
        gameStarted_ = false;
        keyboardState = keys_;
    }

    void TearDown() override
    {
        keyboardState = nullptr;
        resetTitleState();
        resetButtonLatches();
        runDir_.reset();
        GlTest::TearDown();
    }

    // One title frame; the application would enter the game when its step
    // says so, and stay there until F2.
    void frame() { gameStarted_ = titleFrame().startGame || gameStarted_; }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }

    // The key goes down for one frame and up for the next.
    void tap(int key)
    {
        keys_[key] = 1;
        frame();
        keys_[key] = 0;
        frame();
    }

    void toMenu()
    {
        frames(240 + 180);
        ASSERT_EQ(titleState, TITLE_MENU);
    }

    void enterSequence(int from, int to)
    {
        static const int keyOf[4] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
        for (int i = from; i < to; ++i)
            tap(keyOf[hiddenSequence[i]]);
    }

    KeyState keys_[512] = {};
    bool gameStarted_ = false;
    std::unique_ptr<TempDataDir> runDir_;
};

} // namespace

TEST_F(TitleScreen, IntroAndLogoRunTheirFramesThenTheMenuShows)
{
    listScroll = 33;
    frames(239);
    EXPECT_EQ(titleState, TITLE_INTRO);
    EXPECT_EQ(titleTimer, 239);
    frames(1);
    ASSERT_EQ(titleState, TITLE_LOGO);
    EXPECT_EQ(titleTimer, 0);
    EXPECT_EQ(logoZ, 70.0f);
    EXPECT_EQ(listScroll, 0);
    ASSERT_EQ(titleList.count, 4);
    EXPECT_EQ(entry(0), glyphsOf("NEW GAME"));
    EXPECT_EQ(entry(3), glyphsOf("EXIT GAME"));
    EXPECT_EQ(titleList.align, ALIGN_CENTRE);

    frames(179);
    EXPECT_EQ(titleState, TITLE_LOGO);
    frames(1);
    EXPECT_EQ(titleState, TITLE_MENU);
    EXPECT_EQ(titleTimer, 0);
    // The flight ran on frames 31 to 107 of the logo and stopped there.
    EXPECT_NEAR(logoZ, 23.03f, 0.01f);
    const float stopped = logoZ;
    frames(30);
    EXPECT_EQ(logoZ, stopped);
    EXPECT_EQ(titleState, TITLE_MENU);
}

TEST_F(TitleScreen, LogoFlightStopsAfterSeventySevenSteps)
{
    titleTimer = 31;
    approachProgress = 130.0f;
    approachStep = 0.0f;
    logoSpeed = -2.0f;
    logoZ = 70.0f;
    for (int i = 0; i < 77; ++i)
        stepLogo();
    EXPECT_NEAR(logoZ, 23.03f, 0.005f);
    EXPECT_NEAR(logoSpeed, -0.46f, 0.005f);
    EXPECT_GE(approachProgress, 160.0f);
    const float z = logoZ;
    stepLogo();
    EXPECT_EQ(logoZ, z);

    // Before frame 31 nothing moves.
    titleTimer = 30;
    approachProgress = 130.0f;
    stepLogo();
    EXPECT_EQ(approachProgress, 130.0f);
}

TEST_F(TitleScreen, HiddenSequenceSwapsTheMenuAtTheEndOfThatIntro)
{
    // Eight direction presses, then the end mark.
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(hiddenSequence[i], 4) << "entry " << i;
    EXPECT_EQ(hiddenSequence[8], 4);
    // Seven of them change nothing.
    enterSequence(0, 7);
    frames(240 - 2 * 7);
    ASSERT_EQ(titleState, TITLE_LOGO);
    EXPECT_EQ(entry(0), glyphsOf("NEW GAME"));

    resetTitleScreen();
    codePosition = 0;
    enterSequence(0, 8);
    EXPECT_EQ(titleState, TITLE_INTRO);
    EXPECT_EQ(showMainMenu, 0);
    frames(240 - 2 * 8);
    ASSERT_EQ(titleState, TITLE_LOGO);
    ASSERT_EQ(titleList.count, 3);
    EXPECT_EQ(entry(0), glyphsOf("STANDING"));
    EXPECT_EQ(entry(1), glyphsOf("WAITING"));
    EXPECT_EQ(entry(2), glyphsOf("WALKING"));

    // Begun in one intro and finished in the next, it swaps the menu back.
    resetTitleScreen();
    enterSequence(0, 3);
    resetTitleScreen();
    enterSequence(3, 8);
    frames(240 - 2 * 5);
    ASSERT_EQ(titleState, TITLE_LOGO);
    EXPECT_EQ(entry(0), glyphsOf("NEW GAME"));
}

TEST_F(TitleScreen, WrongPressCancelsTheHiddenSequence)
{
    enterSequence(0, 4);
    // Repeating the last press is wrong: the attempt is lost, and the wrong
    // press does not count as a new start.
    tap(KEY_RIGHT);
    EXPECT_EQ(codePosition, 0);
    enterSequence(4, 8);
    EXPECT_EQ(showMainMenu, 1);

    // Two directions in one frame are checked Up, Down, Left, Right.
    codePosition = 0;
    Buttons presses = {};
    presses.up = 1;
    presses.left = 1;
    advanceHiddenSequence(presses);
    EXPECT_EQ(codePosition, 2);
}

// The sequence's figures written out: it runs Up Left Down Right Up Right
// Down Left. A wrong press sets the position to 0, even when the wrong
// direction is the sequence's first one (Up): it does not begin a new attempt.
TEST(HiddenSequence, AWrongPressResetsToZeroAndStartsNoNewAttempt)
{
    enum Press { L, R, U, D };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<int> positions; // codePosition after each press
        int32_t showMainMenu;       // after the last press
    };
    const Case cases[] = {
        {"the whole sequence", {U, L, D, R, U, R, D, L}, {1, 2, 3, 4, 5, 6, 7, 0}, 0},
        {"Up twice: the second Up is wrong and counts for nothing", {U, U}, {1, 0}, 1},
        {"after the wrong Up, the rest of the sequence does not finish it",
         {U, U, L, D, R, U, R, D, L},
         {1, 0, 0, 0, 0, 1, 0, 0, 0},
         1},
        {"a wrong Up late in the sequence", {U, L, D, R, U, U, L}, {1, 2, 3, 4, 5, 0, 0}, 1},
        {"a wrong press that is not Up", {U, L, L, U}, {1, 2, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTitleState();
        ASSERT_EQ(c.presses.size(), c.positions.size());
        for (size_t i = 0; i < c.presses.size(); ++i) {
            Buttons presses = {};
            presses.left = c.presses[i] == L;
            presses.right = c.presses[i] == R;
            presses.up = c.presses[i] == U;
            presses.down = c.presses[i] == D;
            advanceHiddenSequence(presses);
            EXPECT_EQ(codePosition, c.positions[i]) << "after press " << i + 1;
        }
        EXPECT_EQ(showMainMenu, c.showMainMenu);
    }
    resetTitleState();
}

TEST_F(TitleScreen, MenuActionsFollowTheEntryPosition)
{
    struct Case {
        int downs;
        int32_t state;
    };
    const Case cases[] = {
        {0, TITLE_CHARACTERS}, {1, TITLE_IDLE}, {2, TITLE_CHARACTERS}, {3, TITLE_DEBUG_MENU},
        // Down stops at the last entry.
        {5, TITLE_DEBUG_MENU},
    };
    for (const Case& c : cases) {
        resetTitleState();
        toMenu();
        for (int i = 0; i < c.downs; ++i)
            tap(KEY_DOWN);
        tap(KEY_RETURN);
        EXPECT_EQ(titleState, c.state) << c.downs << " downs";
    }

    // In the animation menu the third entry opens the characters, not the
    // debug menu.
    resetTitleState();
    showMainMenu = 0;
    toMenu();
    for (int i = 0; i < 3; ++i)
        tap(KEY_DOWN);
    EXPECT_EQ(titleList.selection, 2);
    tap(KEY_RETURN);
    EXPECT_EQ(titleState, TITLE_CHARACTERS);
    ASSERT_EQ(titleList.count, 2);
    EXPECT_EQ(entry(0), glyphsOf("KIVRA"));
    EXPECT_EQ(titleList.flags, (std::vector<int32_t>{0, 0}));
}

TEST_F(TitleScreen, MenuPreviewsTheSelectedClip)
{
    toMenu();
    tap(KEY_DOWN);
    EXPECT_EQ(characterAnimation.toClip, 3);
    tap(KEY_UP);
    EXPECT_EQ(characterAnimation.toClip, ANIM_WALK);

    // Right held turns the angle, which sets the walk's speed.
    keys_[KEY_RIGHT] = 1;
    frames(10);
    keys_[KEY_RIGHT] = 0;
    EXPECT_NEAR(previewAngle, 0.2f, 1e-5f);
    EXPECT_EQ(characterAnimation.clips[ANIM_WALK].playSpeed, static_cast<uint8_t>(previewAngle * 128.0f));
    // Below zero the angle wraps to a full turn.
    previewAngle = 0.0f;
    keys_[KEY_LEFT] = 1;
    frames(1);
    keys_[KEY_LEFT] = 0;
    EXPECT_EQ(previewAngle, 6.2831855f);

    previewAnimation(ANIM_ROLL, 1.0f);
    EXPECT_EQ(rollSpin, 6.2831855f);
    EXPECT_EQ(characterAnimation.clips[ANIM_ROLL].playSpeed, 128);
    previewAnimation(ANIM_WALK, 3.0f);
    EXPECT_EQ(characterAnimation.clips[ANIM_WALK].playSpeed, 384 & 0xFF);
}

TEST_F(TitleScreen, ContinueGameIdlesUntilResetToTheIntro)
{
    toMenu();
    tap(KEY_DOWN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_IDLE);
    const std::vector<uint8_t> shown = entry(1);
    for (int key : {KEY_UP, KEY_DOWN, KEY_RETURN, KEY_LEFT})
        tap(key);
    frames(300);
    EXPECT_EQ(titleState, TITLE_IDLE);
    EXPECT_EQ(entry(1), shown);
    EXPECT_FALSE(gameStarted_);

    resetTitleScreen();
    EXPECT_EQ(titleState, TITLE_INTRO);
    EXPECT_EQ(titleTimer, 0);
}

TEST_F(TitleScreen, DebugMenuMovesOverItsValuesAndShowsThem)
{
    soundTest = 42;
    toMenu();
    for (int i = 0; i < 3; ++i)
        tap(KEY_DOWN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_DEBUG_MENU);
    ASSERT_EQ(titleList.count, 12);
    EXPECT_EQ(entry(0), glyphsOf("DEBUG MENU"));
    EXPECT_EQ(entry(2), glyphsOf(" "));
    EXPECT_EQ(entry(3), glyphsOf("ALL ZONES eOFFe"));
    EXPECT_EQ(entry(5), glyphsOf("DEBUG MODE eONe "));
    // The numbers show 00 when built, whatever is stored.
    EXPECT_EQ(entry(9), glyphsOf("SOUND TEST e00e"));
    EXPECT_EQ(entry(11), glyphsOf("eEXITe"));
    EXPECT_EQ(titleList.marked, 3);

    // The cursor walks over the odd entries and stops at both ends.
    const int32_t downs[] = {5, 7, 9, 11, 11};
    for (int32_t expected : downs) {
        tap(KEY_DOWN);
        EXPECT_EQ(titleList.marked, expected);
    }
    const int32_t ups[] = {9, 7, 5, 3, 3};
    for (int32_t expected : ups) {
        tap(KEY_UP);
        EXPECT_EQ(titleList.marked, expected);
    }

    // Either direction flips a switch.
    tap(KEY_RIGHT);
    EXPECT_EQ(allZones, 1);
    EXPECT_EQ(entry(3), glyphsOf("ALL ZONES eONe "));
    tap(KEY_LEFT);
    EXPECT_EQ(allZones, 0);
    EXPECT_EQ(entry(3), glyphsOf("ALL ZONES eOFFe"));
    tap(KEY_DOWN);
    tap(KEY_RIGHT);
    EXPECT_EQ(debugMode, 0);
    EXPECT_EQ(entry(5), glyphsOf("DEBUG MODE eOFFe"));

    // Numbers stop at 0 and 99.
    tap(KEY_DOWN);
    tap(KEY_LEFT);
    EXPECT_EQ(specialStage, 0);
    EXPECT_EQ(entry(7), glyphsOf("PLAY SPECIAL STAGE e00e"));
    specialStage = 97;
    for (int i = 0; i < 3; ++i)
        tap(KEY_RIGHT);
    EXPECT_EQ(specialStage, 99);
    EXPECT_EQ(entry(7), glyphsOf("PLAY SPECIAL STAGE e99e"));
    tap(KEY_DOWN);
    tap(KEY_RIGHT);
    EXPECT_EQ(soundTest, 43);
    EXPECT_EQ(entry(9), glyphsOf("SOUND TEST e43e"));
    soundTest = 0;
    tap(KEY_LEFT);
    EXPECT_EQ(soundTest, 0);
    // Start does nothing away from the exit.
    tap(KEY_RETURN);
    EXPECT_EQ(titleState, TITLE_DEBUG_MENU);
}

TEST_F(TitleScreen, ExitEntryReplaysTheIntroAndTheLogoFlight)
{
    toMenu();
    for (int i = 0; i < 3; ++i)
        tap(KEY_DOWN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_DEBUG_MENU);
    for (int i = 0; i < 4; ++i)
        tap(KEY_DOWN);
    keys_[KEY_RETURN] = 1;
    frame();
    keys_[KEY_RETURN] = 0;
    ASSERT_EQ(titleState, TITLE_INTRO);
    EXPECT_EQ(titleTimer, 0);
    frames(240);
    ASSERT_EQ(titleState, TITLE_LOGO);
    EXPECT_EQ(logoZ, 70.0f);
    EXPECT_EQ(entry(0), glyphsOf("NEW GAME"));
    frames(180);
    EXPECT_EQ(titleState, TITLE_MENU);
    EXPECT_NEAR(logoZ, 23.03f, 0.01f);
}

TEST_F(TitleScreen, StartOnAZoneStartsTheGameAndTheHeldReturnStaysUsed)
{
    toMenu();
    // Return held from the menu does not run through the character list.
    keys_[KEY_RETURN] = 1;
    frames(5);
    EXPECT_EQ(titleState, TITLE_CHARACTERS);
    keys_[KEY_RETURN] = 0;
    frames(1);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_ZONES);
    ASSERT_EQ(titleList.count, 20);
    EXPECT_EQ(titleList.align, ALIGN_RIGHT);
    EXPECT_EQ(titleList.highlight, HIGHLIGHT_MARKED_BRIGHT);
    EXPECT_EQ(titleList.flags[5], 1);
    EXPECT_EQ(titleList.flags[6], 0);

    // The last zone scrolls into the bottom row, one unit a frame.
    for (int i = 0; i < 19; ++i)
        tap(KEY_DOWN);
    EXPECT_EQ(titleList.selection, 19);
    EXPECT_EQ(titleList.marked, 15);
    frames(100);
    EXPECT_EQ(listScroll, 70);
    EXPECT_FALSE(gameStarted_);

    keys_[KEY_RETURN] = 1;
    frame();
    EXPECT_TRUE(gameStarted_);
    EXPECT_EQ(titleState, TITLE_ZONES);
    // The game reads Start through its own record: the held key is no fresh press.
    Buttons game = {};
    readButtonPresses(game, 4, 9);
    EXPECT_EQ(game.start, 0);
    keys_[KEY_RETURN] = 0;
    readButtonPresses(game, 4, 9);
    keys_[KEY_RETURN] = 1;
    readButtonPresses(game, 4, 9);
    EXPECT_EQ(game.start, 1);
}

TEST_F(TitleScreen, MenuFilesBecomeSensibleLists)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> names;
        std::vector<int32_t> flags;
    };
    const std::string longName(40, 'L');
    const Case cases[] = {
        {"flags from the fourth field", "RED^^^1^\r\nBLUE^x^y^0^\r\n", {"RED", "BLUE"}, {1, 0}},
        {"names cut to 31", longName + "^^^1^\r\n", {longName.substr(0, 31)}, {1}},
        {"last line without LF", "ONE^^^^\r\nTWO^^^1^", {"ONE"}, {0}},
        {"CR-only lines", "ONE^\rTWO^\r", {}, {}},
        {"line without a field end", "NOTHING\r\nB^^^1^\r\n", {"", "B"}, {0, 1}},
        {"more than four fields", "A^B^C^1^D^E^\r\n", {"A"}, {1}},
    };
    for (const Case& c : cases) {
        runDir_->write("Data/Title/Zones.mdf", bytesOf(c.bytes));
        titleList.selection = 3;
        loadZoneList();
        ASSERT_EQ(titleList.count, static_cast<int32_t>(c.names.size())) << c.name;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(entry(static_cast<int32_t>(i)), glyphsOf(c.names[i].c_str())) << c.name;
        EXPECT_EQ(titleList.flags, c.flags) << c.name;
        EXPECT_EQ(titleList.selection, 0) << c.name;
    }

    // Without the file the list is empty: the zone state draws nothing, Up
    // and Down do nothing, and Start still starts the game.
    std::filesystem::remove(runDir_->path() / "Data/Title/Zones.mdf");
    toMenu();
    tap(KEY_RETURN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_ZONES);
    EXPECT_EQ(titleList.count, 0);
    tap(KEY_DOWN);
    tap(KEY_UP);
    EXPECT_EQ(titleList.selection, 0);
    tap(KEY_RETURN);
    EXPECT_TRUE(gameStarted_);
}

TEST_F(TitleScreen, PaintingLeavesTheStateAsTheStepLeftIt)
{
    frames(240 + 50);
    ASSERT_EQ(titleState, TITLE_LOGO);
    std::string stepped = titleStepLine();
    paintTitle(TITLE_LOGO);
    paintTitle(TITLE_LOGO);
    EXPECT_EQ(titleStepLine(), stepped) << "the logo's paint moved the logo or the background";

    frames(130);
    tap(KEY_RETURN);
    tap(KEY_RETURN);
    ASSERT_EQ(titleState, TITLE_ZONES);
    for (int i = 0; i < 19; ++i)
        tap(KEY_DOWN);
    // The window still has a way to scroll: only a step moves it.
    stepped = titleStepLine();
    for (int i = 0; i < 3; ++i)
        paintTitle(TITLE_ZONES);
    EXPECT_EQ(titleStepLine(), stepped) << "the zone list's paint scrolled it";
    const int32_t scroll = listScroll;
    stepTitle();
    EXPECT_EQ(listScroll, scroll + 1);
}
