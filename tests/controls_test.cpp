// controls.ini: what each file makes of the nine buttons and what it says
// about the lines it cannot use, and the keys reaching the buttons through
// the controls (no SDL video, no pads: see gamepad_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/button_keys.h"
#include "app/buttons.h"
#include "app/controls.h"
#include "tests/key_codes.h"

namespace {

namespace fs = std::filesystem;

// One "Button=inputs" line per button, as the default file writes them.
std::vector<std::string> describe(const Controls& controls)
{
    // Names come out through inputName(), so the text holds one spelling per input whatever the
    // file wrote: "LCtrl" in a file shows here as "Left Ctrl". A button with no inputs gives just
    // its name and "=".
    std::vector<std::string> lines;
    // BUTTON_NAMES and controls.inputs share one index, the button's position, so the lines come
    // out in that order. Expectations that list lines must keep it.
    for (int position = 0; position < BUTTON_COUNT; position++) {
        std::string line = std::string(BUTTON_NAMES[position].controlName) + "=";
        for (size_t i = 0; i < controls.inputs[position].size(); i++)
            line += (i ? ", " : "") + inputName(controls.inputs[position][i]);
        lines.push_back(line);
    }
    return lines;
}

// The default lines with the given ones in place of their buttons' lines.
std::vector<std::string> defaultsWith(const std::vector<std::string>& changed)
{
    std::vector<std::string> lines = describe(defaultControls());
    for (const std::string& line : changed) {
        // The "=" stays in the key, so only a whole button name can match. Each given line must
        // contain one: without it find() gives npos, npos + 1 wraps to 0, and the empty key would
        // match and replace every line.
        const std::string button = line.substr(0, line.find('=') + 1);
        // rfind() from index 0 is a starts-with test. A line naming no known button matches
        // nothing and is dropped silently, so a misspelt expectation leaves the defaults in place.
        for (std::string& existing : lines) {
            if (existing.rfind(button, 0) == 0)
                existing = line;
        }
    }
    return lines;
}

TEST(ControlsFile, DefaultsAreTheKeyboardKeysAndOnePadLayout)
{
    // In button position order, the keyboard key first. A changed default also has to be changed
    // in the messages below that quote what a button keeps.
    const std::vector<std::string> expected = {
        "Left=Left, Pad:DpadLeft, Pad:LeftStickLeft",
        "Right=Right, Pad:DpadRight, Pad:LeftStickRight",
        "Up=Up, Pad:DpadUp, Pad:LeftStickUp",
        "Down=Down, Pad:DpadDown, Pad:LeftStickDown",
        "Start=Return, Pad:Start",
        "Jump=Left Ctrl, Pad:South",
        "FreeFly=Left Shift, Pad:West",
        "CameraLeft=Z, Pad:LeftShoulder",
        "CameraRight=X, Pad:RightShoulder",
    };
    EXPECT_EQ(describe(defaultControls()), expected);
}

TEST(ControlsFile, EachFileGivesItsButtonsAndMessages)
{
    // The ending of each message that refuses a Jump line. It is a plain pointer, so the rows make
    // a std::string of the text before adding it.
    const char* const jumpKeeps = "; Jump keeps Left Ctrl, Pad:South";
    const struct {
        const char* name;
        std::string text;
        // Only the buttons whose inputs the text changes, spelt as describe() spells them:
        // "rshift" becomes "Right Shift", and Comma becomes ",". One bad input refuses its whole
        // line, so "Jump=Space, Spcae" changes nothing, not even to Space.
        std::vector<std::string> changed;
        // The complete messages in the order of the file's lines, which count from 1. They carry
        // no line feed here.
        std::vector<std::string> messages;
    } cases[] = {
        {"empty file", "", {}, {}},
        {"one remap", "Jump=Space, Pad:South\n", {"Jump=Space, Pad:South"}, {}},
        {"short modifier names", "Jump=LCtrl, Space, Pad:South\nFreeFly=rshift\n",
         {"Jump=Left Ctrl, Space, Pad:South", "FreeFly=Right Shift"}, {}},
        {"any case, spaces around names", "  jump = space ,pad:south,  PAD: east  \n",
         {"Jump=Space, Pad:South, Pad:East"}, {}},
        {"every pad input kind", "Up=Keypad 8, Pad:RightStickUp\nCameraLeft=Pad:LeftTrigger\nCameraRight=Comma\n",
         {"Up=Keypad 8, Pad:RightStickUp", "CameraLeft=Pad:LeftTrigger", "CameraRight=,"}, {}},
        {"a key moved to another button", "FreeFly=Left Ctrl\nJump=Space\n",
         {"FreeFly=Left Ctrl", "Jump=Space"}, {}},
        {"one input on two buttons", "Jump=Space\nStart=Space, Return\n", {"Jump=Space", "Start=Space, Return"}, {}},
        {"an input listed twice", "Jump=Space, space, Pad:South\n", {"Jump=Space, Pad:South"}, {}},
        {"CR LF lines, no line feed at the end", "Left=A\r\nRight=D\r\n\r\nUp=W", {"Left=A", "Right=D", "Up=W"}, {}},
        {"comments, blank lines, byte order mark", "\xEF\xBB\xBF# mine\n\n; old\n  # indented\nDown=S\n",
         {"Down=S"}, {}},
        {"unknown key", "Jump=Space, Spcae\n", {},
         {std::string("controls.ini:1: Jump: unknown input \"Spcae\"") + jumpKeeps}},
        {"unknown key on a CR LF line", "Start=Return\r\nJump=Spcae\r\n", {"Start=Return"},
         {std::string("controls.ini:2: Jump: unknown input \"Spcae\"") + jumpKeeps}},
        {"unknown names, several", "Jump=Foo, Pad:Select, Space\n", {},
         {std::string("controls.ini:1: Jump: unknown inputs \"Foo\", \"Pad:Select\"") + jumpKeeps}},
        {"a good line after a bad one", "Jump=Foo\nFreeFly=Tab\n", {"FreeFly=Tab"},
         {std::string("controls.ini:1: Jump: unknown input \"Foo\"") + jumpKeeps}},
        {"unknown button", "Jmup=Space\n", {},
         {"controls.ini:1: unknown button \"Jmup\" (the buttons are Left, Right, Up, Down, Start, Jump, FreeFly, "
          "CameraLeft, CameraRight); it is ignored"}},
        {"empty values", "Jump=\nStart= , ,\n", {},
         {std::string("controls.ini:1: Jump: no inputs given") + jumpKeeps,
          "controls.ini:2: Start: no inputs given; Start keeps Return, Pad:Start"}},
        {"duplicate button: the first line counts", "Jump=Space\nLeft=A\nJUMP=Tab\n", {"Jump=Space", "Left=A"},
         {"controls.ini:3: Jump is already set on line 1; this line is ignored"}},
        {"duplicate after a bad first line", "Jump=Foo\nJump=Tab\n", {},
         {std::string("controls.ini:1: Jump: unknown input \"Foo\"") + jumpKeeps,
          "controls.ini:2: Jump is already set on line 1; this line is ignored"}},
        {"the global keys", "Start=Escape, Return\nJump=F2, Nope\n", {},
         {"controls.ini:1: Start: \"Escape\" cannot be used (Escape, F2 and F4 keep their own use); Start keeps "
          "Return, Pad:Start",
          std::string("controls.ini:2: Jump: unknown input \"Nope\"; \"F2\" cannot be used (Escape, F2 and F4 keep "
                      "their own use)") +
              jumpKeeps}},
        {"lines that are not button lines", "[Controls]\nJump Space\n=Space\n", {},
         {"controls.ini:1: not a Button=inputs line; it is ignored",
          "controls.ini:2: not a Button=inputs line; it is ignored",
          "controls.ini:3: unknown button \"\" (the buttons are Left, Right, Up, Down, Start, Jump, FreeFly, "
          "CameraLeft, CameraRight); it is ignored"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set for each case, so a line accepted in one case cannot show in the next.
        Controls controls = defaultControls();
        const std::vector<std::string> messages = parseControls(c.text, "controls.ini", controls);
        EXPECT_EQ(describe(controls), defaultsWith(c.changed));
        // The whole list is compared, so an extra message or a different order fails too.
        EXPECT_EQ(messages, c.messages);
    }
}

TEST(ControlsFile, DefaultFileReadsBackAsTheDefaults)
{
    const std::string text = defaultControlsText();
    // Not started from defaultControls(), unlike the cases above: this test does not hand a button
    // its default inputs if the text leaves that button out.
    Controls controls;
    const std::vector<std::string> messages = parseControls(text, "controls.ini", controls);
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(describe(controls), describe(defaultControls()));
    // A player reads it: every line but the button lines is a comment, and
    // every pad input is named in it.
    size_t start = 0;
    // For "a\nb\n" the lines start at 0 and 2; after the second one start is 4, the size, and the
    // loop ends.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // This has to stop the test: going on with npos would wrap end + 1 to 0 and read the text
        // again from the top without end.
        ASSERT_NE(end, std::string::npos) << "the last line has no line feed";
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counts bytes, without the line feed.
        EXPECT_LE(line.size(), 80u) << line;
        // Stricter than the parser, which also takes comments that are indented or start with ";".
        EXPECT_TRUE(line.empty() || line[0] == '#' || line.find('=') != std::string::npos) << line;
    }
    for (const char* name : {"DpadLeft", "RightStickClick", "LeftTrigger", "RightStickDown", "Guide"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

// The file in the working folder, its messages on stderr.
class ControlsLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the folder changes, since TearDown() needs it to get back.
        home = fs::current_path();
        // The process id keeps test programs running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("zephyro_controls_" + std::to_string(getpid()));
        // A process of the same id may have ended before removing it (wine
        // gives ids out again soon).
        fs::remove_all(folder);
        fs::create_directories(folder);
        // CONTROLS_FILE is looked up in the working folder, so from here on the tests see only
        // their own file.
        fs::current_path(folder);
        useDefaultControls();
    }
    void TearDown() override
    {
        // The folder must be left before it is removed: Windows does not delete a process's
        // working folder.
        fs::current_path(home);
        fs::remove_all(folder);
        useDefaultControls();
    }
    std::string loadCapturingStderr()
    {
        ::testing::internal::CaptureStderr();
        // One load per capture. GoogleTest allows a single stderr capture at a time, so each one
        // is ended before the next call.
        loadControls();
        return ::testing::internal::GetCapturedStderr();
    }

    fs::path home;
    fs::path folder;
};

TEST_F(ControlsLoad, FileIsReadAndNeverWritten)
{
    EXPECT_EQ(loadCapturingStderr(), "");
    EXPECT_EQ(describe(activeControls), describe(defaultControls()));
    EXPECT_FALSE(fs::exists(CONTROLS_FILE)) << "a missing controls.ini must not be created";

    const std::string text = "Jump=Space\nFreeFly=Shfit\n";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load. Binary mode keeps the line feeds as written on Windows too.
    std::ofstream(CONTROLS_FILE, std::ios::binary) << text;
    // The same message parseControls() gives, now with a line feed after it.
    EXPECT_EQ(loadCapturingStderr(),
              "controls.ini:2: FreeFly: unknown input \"Shfit\"; FreeFly keeps Left Shift, Pad:West\n");
    EXPECT_EQ(describe(activeControls), defaultsWith({"Jump=Space"}));

    // Read again over the defaults, not over the last file.
    std::ofstream(CONTROLS_FILE, std::ios::binary) << "FreeFly=Tab\n";
    EXPECT_EQ(loadCapturingStderr(), "");
    // Jump is back on Left Ctrl although the file before had moved it to Space.
    EXPECT_EQ(describe(activeControls), defaultsWith({"FreeFly=Tab"}));
}

// A folder or a FIFO in its place is never read (a FIFO would block the
// start-up until something wrote into it).
TEST_F(ControlsLoad, UnreadableFileKeepsTheDefaults)
{
    fs::create_directory(CONTROLS_FILE);
    EXPECT_EQ(loadCapturingStderr(), "controls.ini: is not a regular file; the default controls are used\n");
    EXPECT_EQ(describe(activeControls), describe(defaultControls()));
}

TEST_F(ControlsLoad, FifoIsNeverWaitedOn)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs in its file system";
#else
    // Without the FIFO the file would merely be missing, and a missing file loads silently. Mode
    // 0644 lets the owner read it, so permissions are not what turns it away. A loader that opened
    // it would hang here, not fail.
    ASSERT_EQ(mkfifo(CONTROLS_FILE, 0644), 0);
    EXPECT_EQ(loadCapturingStderr(), "controls.ini: is not a regular file; the default controls are used\n");
    EXPECT_EQ(describe(activeControls), describe(defaultControls()));
#endif
}

// The keyboard reaching the buttons through the controls, with no pad.
class ControlKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        useDefaultControls();
        resetButtonKeys();
        resetButtonLatches();
        // A test sets entries of keys; the pump's updateButtonKeys() carries them through
        // activeControls into buttonKeys, which the button reads see through keyboardState.
        physicalKeys = keys;
        // Has to follow resetButtonKeys(), which sets this pointer back to null.
        keyboardState = buttonKeys;
        // SDL's events are not needed: the keys are this array.
        setButtonPump(updateButtonKeys);
    }
    void TearDown() override
    {
        // The keys array dies with the fixture, so the pump is taken away before anything else can
        // read through it.
        setButtonPump(nullptr);
        keyboardState = nullptr;
        resetButtonKeys();
        resetButtonLatches();
        useDefaultControls();
    }

    // Indexed by key code, 1 while the key is down. Each test gets a new fixture, so all keys
    // start up.
    KeyState keys[512] = {};
};

TEST_F(ControlKeys, DefaultControlsReadEachButtonsOwnKey)
{
    for (int position = 0; position < BUTTON_COUNT; position++) {
        SCOPED_TRACE(position);
        keys[BUTTON_KEYS[position]] = 1;
        Buttons held = {};
        readButtons(held);
        // The fields in position order, so that index 5, Jump, is buttonA and index 8,
        // CameraRight, is buttonD. All nine are compared, which also catches a key that presses a
        // second button.
        const int32_t fields[BUTTON_COUNT] = {held.left,    held.right,   held.up,      held.down,   held.start,
                                              held.buttonA, held.buttonB, held.buttonC, held.buttonD};
        for (int other = 0; other < BUTTON_COUNT; other++)
            EXPECT_EQ(fields[other], other == position ? 1 : 0) << other;
        // Otherwise the next round would find two buttons held.
        keys[BUTTON_KEYS[position]] = 0;
    }
}

TEST_F(ControlKeys, RemappedKeyHoldsTheButtonAndTheOldKeyDoesNot)
{
    constexpr int KEY_SPACE = 44;
    // Parsed over the defaults from SetUp(). Left Ctrl, Jump's default key, now belongs to
    // FreeFly, so the same key must press the other button.
    parseControls("Jump=Space\nFreeFly=Left Ctrl\n", "controls.ini", activeControls);
    Buttons buttons = {};
    keys[KEY_LCTRL] = 1;
    readButtonPresses(buttons, 4, 9);
    EXPECT_EQ(buttons.buttonA, 0);
    EXPECT_EQ(buttons.buttonB, 1);
    keys[KEY_SPACE] = 1;
    readButtonPresses(buttons, 4, 9);
    EXPECT_EQ(buttons.buttonA, 1);
    EXPECT_EQ(buttons.buttonB, 0) << "still held: no second press";
    keys[KEY_LCTRL] = 0;
    // This reads what is held, not what was newly pressed: Space still gives 1 though its press
    // was already reported.
    readButtons(buttons);
    EXPECT_EQ(buttons.buttonA, 1);
    EXPECT_EQ(buttons.buttonB, 0);
}

} // namespace

// The frame's keys from each source: the live inputs follow the keys at every
// read; a recorded step and a replayed one hold the keys they began with,
// whatever the keyboard does during the step.
TEST_F(ControlKeys, EachKeySourceFillsTheFrameKeysItsOwnWay)
{
    struct Case {
        const char* name;
        KeySource source;
        // One bit per button position: 1u << 7 is 128, CameraLeft, which is Z by default and read
        // as buttonC.
        uint16_t replayHeld;
        int keyAtStart;
        uint16_t heldAtStart;
        // buttonA and buttonC read after Left Ctrl went down and the step's key came up.
        int32_t jumpLater;
        int32_t stepKeyLater;
    };
    const Case cases[] = {
        {"live", KeySource::Live, 0, KEY_Z, 1u << 7, 1, 0},
        {"recording", KeySource::Recording, 0, KEY_Z, 1u << 7, 0, 1},
        // The replay's Z holds; the keyboard's X is not seen.
        {"replay", KeySource::Replay, 1u << 7, KEY_X, 1u << 7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetButtonKeys();
        physicalKeys = keys;
        // Points keyboardState at buttonKeys again after the reset cleared it.
        connectButtonKeys(true);
        ASSERT_EQ(keyboardState, buttonKeys);
        // Chosen after the reset, which goes back to Live.
        useKeySource(c.source);
        keys[c.keyAtStart] = 1;
        // Called by hand because no button read has run the pump yet in this case.
        updateButtonKeys();
        EXPECT_EQ(beginStepKeys(c.replayHeld), c.heldAtStart);

        // The keys change after the step began, and readButtons() pumps them in: the live source
        // follows at once, the other two keep the step's keys.
        keys[c.keyAtStart] = 0;
        keys[KEY_LCTRL] = 1;
        Buttons buttons = {};
        readButtons(buttons);
        EXPECT_EQ(buttons.buttonA, c.jumpLater);
        EXPECT_EQ(buttons.buttonC, c.stepKeyLater);
        // In the replay case X was down as the step began; had the step taken it, this would be 1.
        EXPECT_EQ(buttons.buttonD, 0);
        // Left down, it would add Jump's bit, 32, to the next case's start: 160 in place of 128.
        keys[KEY_LCTRL] = 0;
    }
    // The last case leaves the source on Replay and the pointer connected, so both checks below
    // see the reset change something.
    resetButtonKeys();
    EXPECT_EQ(keyboardState, nullptr);
    EXPECT_EQ(keySource(), KeySource::Live);
}
