/*
 * Fills the gameObjects table and steps it frame by frame, checking which slots are used and what
 * rings and springs do to themselves and the player. placeFixedObjects uses low slots, while
 * placeObject starts at 868 and leaves the slot it used in placeCursor. Each updateObjects call
 * stands for one frame, so timers and ringSpin are checked by counting calls.
 */
#include <vector>

#include "play_fixture.h"

namespace {

class Objects : public PlayTest {};

TEST_F(Objects, FixedObjectsFillTheirSlots)
{
    placeFixedObjects();
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(gameObjects[i].type, OBJ_RING);
        EXPECT_EQ(gameObjects[i].x, -10.0f - 8.0f * static_cast<float>(i));
        EXPECT_EQ(gameObjects[i].y, 5.0f);
        EXPECT_EQ(gameObjects[i].z, -20.0f);
        EXPECT_EQ(gameObjects[i].active, 1);
    }
    // The fixed objects are not contiguous: these slots stay inactive between two groups.
    for (int i = 6; i <= 9; ++i) {
        EXPECT_EQ(gameObjects[i].active, 0);
    }
    EXPECT_EQ(gameObjects[10].z, 20.0f);
    EXPECT_EQ(gameObjects[13].z, 44.0f);
    EXPECT_EQ(gameObjects[13].x, -50.0f);
    EXPECT_EQ(gameObjects[13].y, 12.0f);
    EXPECT_EQ(gameObjects[14].type, OBJ_SPRING);
    EXPECT_EQ(gameObjects[14].x, -80.0f);
    EXPECT_EQ(gameObjects[14].y, 1.5f);
    EXPECT_EQ(gameObjects[14].z, 50.0f);
    EXPECT_EQ(gameObjects[15].active, 0);
}

TEST_F(Objects, PlacementsFillFrom868ThenCycleThroughTheLastHundred)
{
    std::vector<int32_t> slots;
    // 233 placements are 132 for slots 868 to 999, 100 for 1000 to 1099, and one more to show the
    // return to 1000. Each ring's x is its number, so a replaced ring can be told apart.
    for (int n = 1; n <= 233; ++n) {
        placeObject(OBJ_RING, static_cast<float>(n), 0.0f, 0.0f);
        slots.push_back(placeCursor);
    }
    EXPECT_EQ(slots[0], 868);
    EXPECT_EQ(slots[1], 869);
    EXPECT_EQ(slots[131], 999);
    EXPECT_EQ(slots[132], 1000);
    EXPECT_EQ(slots[231], 1099);
    EXPECT_EQ(slots[232], 1000);
    // The 233rd replaced the 133rd.
    EXPECT_EQ(gameObjects[1000].x, 233.0f);
    EXPECT_EQ(gameObjects[999].x, 132.0f);
}

TEST_F(Objects, AFreedSlotAtTheCursorIsReused)
{
    placeObject(OBJ_RING, 0.0f, 0.0f, 0.0f);
    placeObject(OBJ_RING, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(placeCursor, 869);
    // The ring at the cursor is collected and its sparkle ends.
    gameObjects[868].type = OBJ_NONE;
    // Slot 868 is free as well, but only the one at the cursor is taken. The leftover timer of 7
    // must not carry over to the new object.
    gameObjects[869].type = OBJ_NONE;
    gameObjects[869].timer = 7;
    placeObject(OBJ_SPRING, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(placeCursor, 869);
    EXPECT_EQ(gameObjects[869].type, OBJ_SPRING);
    EXPECT_EQ(gameObjects[869].timer, 0);
    EXPECT_EQ(gameObjects[868].type, OBJ_NONE);
}

TEST_F(Objects, ACollectedRingSparklesFor16FramesThenFreesItsSlot)
{
    placeObject(OBJ_RING, 0.0f, 3.5f, 5.9f);
    placeObject(OBJ_RING, 0.0f, 3.5f, 6.0f);
    player.probeY = -3.5f;
    GameObject& near = gameObjects[868];
    GameObject& edge = gameObjects[869];

    updateObjects();
    EXPECT_EQ(near.type, OBJ_SPARKLE);
    EXPECT_EQ(near.timer, 0);
    // Exactly 6 away is not within reach.
    EXPECT_EQ(edge.type, OBJ_RING);

    // The collecting frame leaves the timer at 0 and each later one adds 1, so the sparkle shows
    // at 0 to 15 and the sixteenth further update ends it.
    for (int frame = 1; frame <= 15; ++frame) {
        updateObjects();
        ASSERT_EQ(near.type, OBJ_SPARKLE) << "frame F+" << frame;
        ASSERT_EQ(near.timer, frame);
    }
    updateObjects();
    EXPECT_EQ(near.type, OBJ_NONE);
    EXPECT_EQ(near.timer, 0);
    // A freed slot stays active; its type alone marks it as empty.
    EXPECT_EQ(near.active, 1);
}

TEST_F(Objects, ASpringThrowsThePlayerEveryFrameWithinReach)
{
    placeFixedObjects();
    player.x = -80.0f;
    player.z = 50.0f;
    player.y = 2.0f;
    player.probeY = -4.0f;
    for (int frame = 0; frame < 3; ++frame) {
        // Undoes the previous throw, so each pass proves a new one.
        player.velocityY = -1.0f;
        player.airborne = 0;
        updateObjects();
        EXPECT_EQ(player.velocityY, 4.0f);
        EXPECT_EQ(player.airborne, 1);
    }
    EXPECT_EQ(gameObjects[14].type, OBJ_SPRING);

    // The spring is at x -80, so the player is now 6 away along x alone.
    player.x = -86.0f;
    player.velocityY = -1.0f;
    player.airborne = 0;
    updateObjects();
    EXPECT_EQ(player.velocityY, -1.0f);
    EXPECT_EQ(player.airborne, 0);
}

TEST_F(Objects, RingSpinWrapsAfterAFullTurn)
{
    // 125 steps of 0.05 make 6.25, still below a full turn. The next reaches 6.3 and wraps by
    // subtraction, keeping the remaining 0.0168 instead of restarting at 0.
    for (int frame = 0; frame < 125; ++frame) {
        updateObjects();
    }
    EXPECT_NEAR(ringSpin, 6.25f, 1e-4);
    updateObjects();
    EXPECT_NEAR(ringSpin, 6.3f - 6.2831855f, 1e-4);
}

} // namespace
