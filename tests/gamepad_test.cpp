// Gamepads through SDL's virtual joysticks, with the events handled by the
// game's own handlePendingEvents: a pad counts together with the keyboard,
// plugged in or pulled out at any moment.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/app.h"
#include "app/button_keys.h"
#include "app/controls.h"
#include "app/gamepads.h"
#include "game/player.h"
#include "tests/play_fixture.h"
#include "tests/virtual_pad.h"

namespace {

class Gamepads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No window: SDL ignores pad presses while another window has the
        // focus, and none would have it here.
        resetForPlay();
        resetAppState();
        useDefaultControls();
        resetButtonKeys();
        initGamepads();
        physicalKeys = keys;
        keyboardState = buttonKeys;
        setButtonPump(pumpButtonKeys);
    }
    void TearDown() override
    {
        for (VirtualPad& pad : pads) {
            if (pad.joystick)
                unplugVirtualPad(pad);
        }
        closeGamepads();
        SDL_Quit();
        setButtonPump(nullptr);
        keyboardState = nullptr;
        resetButtonKeys();
        useDefaultControls();
        resetForPlay();
    }

    // Plugs a pad in; the game opens it when it handles SDL's event.
    VirtualPad& plug()
    {
        pads.emplace_back();
        VirtualPad& pad = pads.back();
        EXPECT_TRUE(plugVirtualPad(pad)) << SDL_GetError();
        const int before = openGamepadCount();
        handlePendingEvents();
        EXPECT_EQ(openGamepadCount(), before + 1);
        return pad;
    }

    Buttons held()
    {
        Buttons buttons = {};
        readButtons(buttons);
        return buttons;
    }

    KeyState keys[512] = {};
    // A deque: the references plug() returns stay valid.
    std::deque<VirtualPad> pads;
};

TEST_F(Gamepads, SouthJumpsOnTheFrameLeftCtrlWould)
{
    VirtualPad& pad = plug();
    // Ten frames as the loop runs them (events, then the control step), the
    // press going down before frame 3 and up before frame 7.
    const auto jumpFrames = [&](auto press) {
        resetForPlay();
        std::vector<int> jumps;
        for (int frame = 0; frame < 10; frame++) {
            if (frame == 3)
                press(true);
            if (frame == 7)
                press(false);
            handlePendingEvents();
            updatePlayerControl();
            jumps.push_back(player.jumpRequested);
        }
        return jumps;
    };
    const std::vector<int> byKeyboard = jumpFrames([&](bool down) { keys[KEY_LCTRL] = down ? 1 : 0; });
    const std::vector<int> byPad = jumpFrames([&](bool down) { setPadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH, down); });
    const std::vector<int> expected = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(byKeyboard, expected);
    EXPECT_EQ(byPad, expected);
}

TEST_F(Gamepads, StickHoldsAnArrowOnlyPastTheDeadZone)
{
    VirtualPad& pad = plug();
    const struct {
        SDL_GamepadAxis axis;
        Sint16 value;
        int32_t left, right, up, down;
    } cases[] = {
        {SDL_GAMEPAD_AXIS_LEFTX, -32768, 1, 0, 0, 0}, {SDL_GAMEPAD_AXIS_LEFTX, -8001, 1, 0, 0, 0},
        {SDL_GAMEPAD_AXIS_LEFTX, -8000, 0, 0, 0, 0},  {SDL_GAMEPAD_AXIS_LEFTX, -3000, 0, 0, 0, 0},
        {SDL_GAMEPAD_AXIS_LEFTX, 0, 0, 0, 0, 0},      {SDL_GAMEPAD_AXIS_LEFTX, 8000, 0, 0, 0, 0},
        {SDL_GAMEPAD_AXIS_LEFTX, 8001, 0, 1, 0, 0},   {SDL_GAMEPAD_AXIS_LEFTX, 32767, 0, 1, 0, 0},
        {SDL_GAMEPAD_AXIS_LEFTY, -20000, 0, 0, 1, 0}, {SDL_GAMEPAD_AXIS_LEFTY, 7999, 0, 0, 0, 0},
        {SDL_GAMEPAD_AXIS_LEFTY, 20000, 0, 0, 0, 1},
        // The right stick holds nothing by default.
        {SDL_GAMEPAD_AXIS_RIGHTX, 32767, 0, 0, 0, 0}, {SDL_GAMEPAD_AXIS_RIGHTY, -32768, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " at " << c.value);
        setPadAxis(pad, c.axis, c.value);
        const Buttons buttons = held();
        EXPECT_EQ(buttons.left, c.left);
        EXPECT_EQ(buttons.right, c.right);
        EXPECT_EQ(buttons.up, c.up);
        EXPECT_EQ(buttons.down, c.down);
        setPadAxis(pad, c.axis, 0);
    }
    // The D-pad holds the arrows too, and the rest of the default layout its
    // buttons.
    const struct {
        SDL_GamepadButton button;
        int position;
    } buttons[] = {
        {SDL_GAMEPAD_BUTTON_DPAD_LEFT, 0}, {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 1},    {SDL_GAMEPAD_BUTTON_DPAD_UP, 2},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, 3}, {SDL_GAMEPAD_BUTTON_START, 4},         {SDL_GAMEPAD_BUTTON_SOUTH, 5},
        {SDL_GAMEPAD_BUTTON_WEST, 6},      {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, 7}, {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, 8},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.position);
        setPadButton(pad, b.button, true);
        const Buttons state = held();
        const int32_t fields[BUTTON_COUNT] = {state.left,    state.right,   state.up,      state.down,   state.start,
                                              state.buttonA, state.buttonB, state.buttonC, state.buttonD};
        for (int position = 0; position < BUTTON_COUNT; position++)
            EXPECT_EQ(fields[position], position == b.position ? 1 : 0) << position;
        setPadButton(pad, b.button, false);
    }
    setPadButton(pad, SDL_GAMEPAD_BUTTON_EAST, true);
    setPadButton(pad, SDL_GAMEPAD_BUTTON_NORTH, true);
    const Buttons unbound = held();
    EXPECT_EQ(unbound.buttonA + unbound.buttonB + unbound.buttonC + unbound.buttonD + unbound.start, 0);
}

TEST_F(Gamepads, KeyboardAndPadsHoldingOneButtonGiveOnePress)
{
    VirtualPad& first = plug();
    VirtualPad& second = plug();
    Buttons buttons = {};
    const auto pressesOfJump = [&] {
        handlePendingEvents();
        readButtonPresses(buttons, 4, 9);
        return buttons.buttonA;
    };
    keys[KEY_LCTRL] = 1;
    EXPECT_EQ(pressesOfJump(), 1);
    setPadButton(first, SDL_GAMEPAD_BUTTON_SOUTH, true);
    EXPECT_EQ(pressesOfJump(), 0);
    setPadButton(second, SDL_GAMEPAD_BUTTON_SOUTH, true);
    EXPECT_EQ(pressesOfJump(), 0);
    // The keyboard lets go while the pads still hold: no new press.
    keys[KEY_LCTRL] = 0;
    EXPECT_EQ(pressesOfJump(), 0);
    setPadButton(first, SDL_GAMEPAD_BUTTON_SOUTH, false);
    EXPECT_EQ(pressesOfJump(), 0);
    EXPECT_EQ(held().buttonA, 1);
    setPadButton(second, SDL_GAMEPAD_BUTTON_SOUTH, false);
    EXPECT_EQ(pressesOfJump(), 0);
    EXPECT_EQ(held().buttonA, 0);
    // Released everywhere, a press on the second pad alone is a new press.
    setPadButton(second, SDL_GAMEPAD_BUTTON_SOUTH, true);
    EXPECT_EQ(pressesOfJump(), 1);
}

TEST_F(Gamepads, PadPulledOutMidHoldReleasesWhatItHeld)
{
    VirtualPad& pad = plug();
    VirtualPad& other = plug();
    setPadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH, true);
    setPadButton(pad, SDL_GAMEPAD_BUTTON_START, true);
    setPadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX, -32768);
    setPadButton(other, SDL_GAMEPAD_BUTTON_WEST, true);
    keys[KEY_Z] = 1;
    Buttons buttons = {};
    readButtonPresses(buttons, 4, 9);
    EXPECT_EQ(buttons.buttonA, 1);
    EXPECT_EQ(buttons.start, 1);
    EXPECT_EQ(held().left, 1);

    // Released on the very next read, before the game has handled SDL's
    // removal event; the other pad and the keyboard keep theirs.
    unplugVirtualPad(pad);
    Buttons after = held();
    EXPECT_EQ(after.buttonA, 0);
    EXPECT_EQ(after.start, 0);
    EXPECT_EQ(after.left, 0);
    EXPECT_EQ(after.buttonB, 1);
    EXPECT_EQ(after.buttonC, 1);
    readButtonPresses(buttons, 4, 9);
    handlePendingEvents();
    EXPECT_EQ(openGamepadCount(), 1);

    // Plugged in again, its press is a fresh one.
    VirtualPad& again = plug();
    setPadButton(again, SDL_GAMEPAD_BUTTON_SOUTH, true);
    readButtonPresses(buttons, 4, 9);
    EXPECT_EQ(buttons.buttonA, 1);
    unplugVirtualPad(other);
    handlePendingEvents();
    EXPECT_EQ(openGamepadCount(), 1);
    EXPECT_EQ(held().buttonA, 1);
    EXPECT_EQ(held().buttonB, 0);
}

TEST_F(Gamepads, RemappedPadInputsReplaceTheDefaults)
{
    VirtualPad& pad = plug();
    const std::vector<std::string> messages =
        parseControls("Jump=Pad:East, Space\nCameraLeft=Pad:LeftTrigger\n", "controls.ini", activeControls);
    ASSERT_TRUE(messages.empty()) << messages.front();
    setPadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH, true);
    EXPECT_EQ(held().buttonA, 0);
    setPadButton(pad, SDL_GAMEPAD_BUTTON_EAST, true);
    EXPECT_EQ(held().buttonA, 1);
    // A trigger rests at the low end of a virtual joystick's axis.
    setPadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);
    EXPECT_EQ(held().buttonC, 0);
    setPadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767);
    EXPECT_EQ(held().buttonC, 1);
    setPadButton(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true);
    setPadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);
    EXPECT_EQ(held().buttonC, 0) << "the shoulder no longer turns the camera";
}

} // namespace
