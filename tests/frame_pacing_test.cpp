#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/frame_pacing.h"

namespace {

TEST(FramePacing, TicksPerFrameDropsTheFraction)
{
    struct Case {
        uint64_t frequency;
        int32_t refreshRate;
        int32_t ticks;
    };
    const Case cases[] = {
        {10000000, 60, 166666}, // 60.0002 frames per second: slightly fast
        {1000000000, 60, 16666666},
        {1000000000, 144, 6944444},
        {1000, 2000, 0}, // finer than the counter: a frame on every pass
        {10000000, 0, 166666}, // no rate is taken as 60
        {10000000, -30, 166666},
        {UINT64_MAX, 1, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computeTicksPerFrame(c.frequency, c.refreshRate), c.ticks) << c.frequency << " / " << c.refreshRate;
}

// Drives the decision like the main loop does, with a fake counter: every
// pass polls events for one tick, and frame n takes frameCost(n) ticks.
std::vector<uint64_t> frameStarts(int32_t ticksPerFrame, uint64_t until, uint64_t (*frameCost)(size_t))
{
    uint64_t counter = 1000;
    uint64_t nextTick = counter;
    std::vector<uint64_t> starts;
    while (counter < until) {
        counter += 1;
        const uint64_t now = counter;
        if (takeFrameIfDue(now, nextTick, ticksPerFrame)) {
            counter += frameCost(starts.size());
            starts.push_back(now);
        }
    }
    return starts;
}

TEST(FramePacing, FramesRunOncePerPeriodAfterTheCounterPassesTheirTime)
{
    const std::vector<uint64_t> starts = frameStarts(100, 1000 + 1000, [](size_t) -> uint64_t { return 10; });
    ASSERT_EQ(starts.size(), 10u);
    EXPECT_EQ(starts[0], 1001u);
    // Due only once the counter is past the scheduled tick.
    for (size_t i = 1; i < starts.size(); i++)
        EXPECT_EQ(starts[i] - starts[i - 1], 101u) << i;

    uint64_t nextTick = 500;
    EXPECT_FALSE(takeFrameIfDue(500, nextTick, 100));
    EXPECT_EQ(nextTick, 500u);
    EXPECT_TRUE(takeFrameIfDue(501, nextTick, 100));
    EXPECT_EQ(nextTick, 601u);
}

TEST(FramePacing, AnOverrunIsNotMadeUp)
{
    // Frame 2 takes three and a half periods.
    const std::vector<uint64_t> starts
        = frameStarts(100, 1000 + 1000, [](size_t frame) { return frame == 2 ? uint64_t {350} : uint64_t {10}; });
    ASSERT_GE(starts.size(), 6u);
    // The late frame's successor runs on the very next pass, one poll later...
    EXPECT_EQ(starts[3] - starts[2], 351u);
    // ...and the schedule restarts from there: no frames back to back.
    for (size_t i = 4; i < starts.size(); i++)
        EXPECT_EQ(starts[i] - starts[i - 1], 101u) << i;
    // Ten frames fit in 1000 ticks at this rate; the overrun cost two of them.
    EXPECT_EQ(starts.size(), 8u);
}

} // namespace
