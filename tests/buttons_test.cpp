/*
 * Feeds made-up key states to the button reader and checks both of its answers: held buttons from
 * readButtons and fresh presses from readButtonPresses. The fixture points the global
 * keyboardState at its own array, so a test presses a key by writing 1 at its scancode. The
 * latches that tell a press from a hold belong to no record and outlast a call, so the fixture
 * clears them around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/app.h"
#include "app/buttons.h"
#include "tests/key_codes.h"

namespace {

class KeyboardButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A latch left set by an earlier test would swallow the first press of this one.
        resetButtonLatches();
        keyboardState = keys;
    }
    void TearDown() override
    {
        // The array goes away with the fixture, so the global must not keep pointing at it.
        keyboardState = nullptr;
        resetButtonLatches();
    }

    KeyState keys[512] = {};
};


// Position must be 0 to 8, unchecked, and this order must follow BUTTON_KEYS.
int32_t fieldAt(const Buttons& buttons, int position)
{
    const int32_t fields[9] = {buttons.left, buttons.right, buttons.up, buttons.down, buttons.start,
        buttons.buttonA, buttons.buttonB, buttons.buttonC, buttons.buttonD};
    return fields[position];
}

// Used with 7, which no read produces, so a field that still holds 7 was not written.
Buttons filledWith(int32_t value)
{
    return Buttons{value, value, value, value, value, value, value, value, value};
}

TEST_F(KeyboardButtons, EachButtonReadsItsOwnKey)
{
    const int* const scancodes = BUTTON_KEYS;
    for (int position = 0; position < 9; position++) {
        SCOPED_TRACE(position);
        keys[scancodes[position]] = 1;
        Buttons held = filledWith(7);
        readButtons(held);
        Buttons pressed = filledWith(7);
        readButtonPresses(pressed, 0, 9);
        for (int other = 0; other < 9; other++) {
            EXPECT_EQ(fieldAt(held, other), other == position ? 1 : 0);
            EXPECT_EQ(fieldAt(pressed, other), other == position ? 1 : 0);
        }
        // With the key up, the next round's full read also clears its latch.
        keys[scancodes[position]] = 0;
    }
}

TEST_F(KeyboardButtons, HeldKeyIsOnePressButHeldOnEveryRead)
{
    Buttons buttons = {};
    keys[KEY_RETURN] = 1;
    const int32_t expectedPresses[3] = {1, 0, 0};
    for (int32_t expected : expectedPresses) {
        readButtonPresses(buttons, 4, 5);
        EXPECT_EQ(buttons.start, expected);
        // A held read in between neither sees nor touches the latch.
        readButtons(buttons);
        EXPECT_EQ(buttons.start, 1);
    }
    keys[KEY_RETURN] = 0;
    // This read with the key up clears the latch; without it the next press would read 0.
    readButtonPresses(buttons, 4, 5);
    EXPECT_EQ(buttons.start, 0);
    keys[KEY_RETURN] = 1;
    readButtonPresses(buttons, 4, 5);
    EXPECT_EQ(buttons.start, 1);
}

TEST_F(KeyboardButtons, RecordsShareOneSetOfLatches)
{
    Buttons title = {};
    Buttons player = {};
    keys[KEY_RETURN] = 1;
    readButtonPresses(title, 0, 5);
    EXPECT_EQ(title.start, 1);
    // Both ranges cover position 4, start, so the latch set through title already counts for
    // player.
    readButtonPresses(player, 4, 7);
    EXPECT_EQ(player.start, 0);
    keys[KEY_RETURN] = 0;
    readButtonPresses(player, 4, 7);
    keys[KEY_RETURN] = 1;
    readButtonPresses(player, 4, 7);
    EXPECT_EQ(player.start, 1);
}

TEST_F(KeyboardButtons, OnlyTheRangeIsReadAndLatched)
{
    for (KeyState& key : keys)
        key = 1;
    Buttons buttons = filledWith(7);
    readButtonPresses(buttons, 2, 4);
    const int32_t expected[9] = {7, 7, 1, 1, 7, 7, 7, 7, 7};
    for (int position = 0; position < 9; position++)
        EXPECT_EQ(fieldAt(buttons, position), expected[position]) << position;

    // A key that went down while its position was not read counts as a
    // press on the first read that covers it.
    readButtonPresses(buttons, 0, 9);
    // Positions 2 and 3 were latched by the read above, so they give 0; the other seven are
    // covered for the first time.
    const int32_t later[9] = {1, 1, 0, 0, 1, 1, 1, 1, 1};
    for (int position = 0; position < 9; position++)
        EXPECT_EQ(fieldAt(buttons, position), later[position]) << position;

    // An empty or reversed range does nothing; an end past 9 stops at the last button.
    buttons = filledWith(7);
    readButtonPresses(buttons, 5, 5);
    readButtonPresses(buttons, 6, 2);
    for (int position = 0; position < 9; position++)
        EXPECT_EQ(fieldAt(buttons, position), 7) << position;
    resetButtonLatches();
    // Only position 8 is in range, so buttonC at 7 keeps its filler.
    readButtonPresses(buttons, 8, 200);
    EXPECT_EQ(buttons.buttonD, 1);
    EXPECT_EQ(buttons.buttonC, 7);
}

TEST_F(KeyboardButtons, NullStateLeavesRecordAndLatchesAlone)
{
    keys[KEY_RETURN] = 1;
    Buttons buttons = {};
    readButtonPresses(buttons, 4, 5);
    ASSERT_EQ(buttons.start, 1);

    keyboardState = nullptr;
    buttons = filledWith(7);
    readButtons(buttons);
    readButtonPresses(buttons, 0, 9);
    for (int position = 0; position < 9; position++)
        EXPECT_EQ(fieldAt(buttons, position), 7) << position;

    // The latch set before is still set: the held key is not a fresh press.
    keyboardState = keys;
    readButtonPresses(buttons, 4, 5);
    EXPECT_EQ(buttons.start, 0);
}

} // namespace
